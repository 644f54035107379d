using System.Runtime.InteropServices;

namespace Ambrel.Interop;

/// <summary>DISPPARAMS in the x64 layout; arguments are stored last to first.</summary>
[StructLayout(LayoutKind.Sequential)]
internal unsafe struct DispParams
{
    public NativeVariant* Arguments;
    public int* NamedArgumentIds;
    public uint ArgumentCount;
    public uint NamedArgumentCount;
}

/// <summary>EXCEPINFO in the x64 layout.</summary>
[StructLayout(LayoutKind.Explicit, Size = 64)]
internal unsafe struct ExcepInfo
{
    [FieldOffset(0)] public ushort Code;
    [FieldOffset(2)] public ushort Reserved;
    [FieldOffset(8)] public IntPtr Source;
    [FieldOffset(16)] public IntPtr Description;
    [FieldOffset(24)] public IntPtr HelpFile;
    [FieldOffset(32)] public uint HelpContext;
    [FieldOffset(40)] public IntPtr Reserved2;
    [FieldOffset(48)] public delegate* unmanaged<ExcepInfo*, int> DeferredFillIn;
    [FieldOffset(56)] public int SCode;
}

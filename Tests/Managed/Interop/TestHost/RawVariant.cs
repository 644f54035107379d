using System.Runtime.InteropServices;

namespace Ambrel.Tests.Interop.TestHost;

/// <summary>Reads and writes VARIANTs by raw offsets (type code at 0, value at 8), independently of the product code.</summary>
internal static unsafe class RawVariant
{
    public const int Size = 24;

    public static ushort Vt(byte* variant) => *(ushort*)variant;

    public static long Value(byte* variant) => *(long*)(variant + 8);

    public static int I4(byte* variant) => *(int*)(variant + 8);

    public static IntPtr Pointer(byte* variant) => *(IntPtr*)(variant + 8);

    public static string? Bstr(byte* variant) => Pointer(variant) == IntPtr.Zero ? null : Marshal.PtrToStringBSTR(Pointer(variant));

    public static void Set(byte* variant, ushort vt, long value)
    {
        new Span<byte>(variant, Size).Clear();
        *(ushort*)variant = vt;
        *(long*)(variant + 8) = value;
    }

    public static void SetI4(byte* variant, int value) => Set(variant, 3, (uint)value);

    public static void SetBstr(byte* variant, string value) => Set(variant, 8, Marshal.StringToBSTR(value));
}

using System.Runtime.InteropServices;

namespace Ambrel.Interop;

/// <summary>A VARIANT in the 24-byte x64 layout: the type code at 0, the value at 8.</summary>
[StructLayout(LayoutKind.Explicit, Size = 24)]
public unsafe struct NativeVariant
{
    [FieldOffset(0)] public ushort VarType;
    [FieldOffset(2)] public ushort Reserved1;
    [FieldOffset(4)] public ushort Reserved2;
    [FieldOffset(6)] public ushort Reserved3;
    /// <summary>The first 8 bytes of the value union (pointers, integers, doubles).</summary>
    [FieldOffset(8)] public long Value;
    /// <summary>The second 8 bytes of the value union (used by VT_RECORD).</summary>
    [FieldOffset(16)] public long Value2;

    /// <summary>Where a value of type <paramref name="vt"/> lives: a DECIMAL overlays the whole VARIANT.</summary>
    internal static void* SlotOf(NativeVariant* variant, ushort vt) =>
        vt == Interop.VarType.Decimal ? variant : &variant->Value;
}

using System.Runtime.InteropServices;

namespace Ambrel.Interop;

/// <summary>The 16-byte DECIMAL layout.</summary>
[StructLayout(LayoutKind.Explicit, Size = 16)]
internal unsafe struct NativeDecimal
{
    private const byte Negative = 0x80;

    [FieldOffset(0)] public ushort Reserved;
    [FieldOffset(2)] public byte Scale;
    [FieldOffset(3)] public byte Sign;
    [FieldOffset(4)] public uint Hi32;
    [FieldOffset(8)] public ulong Lo64;

    public readonly decimal ToDecimal() =>
        new((int)(uint)Lo64, (int)(uint)(Lo64 >> 32), (int)Hi32, (Sign & Negative) != 0, Scale);

    /// <summary>Writes the value fields; <see cref="Reserved"/> is left to the caller (it is the VARIANT's type code).</summary>
    public static void Write(NativeDecimal* target, decimal value)
    {
        Span<int> bits = stackalloc int[4];
        decimal.GetBits(value, bits);
        target->Lo64 = (uint)bits[0] | ((ulong)(uint)bits[1] << 32);
        target->Hi32 = (uint)bits[2];
        target->Scale = (byte)(bits[3] >> 16);
        target->Sign = bits[3] < 0 ? Negative : (byte)0;
    }
}

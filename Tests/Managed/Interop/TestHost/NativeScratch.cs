using System.Runtime.InteropServices;

namespace Ambrel.Tests.Interop.TestHost;

/// <summary>
/// Native memory laid out as the host lays it out (VARIANTs, BSTRs, DECIMALs, SAFEARRAYs), freed on dispose
/// unless handed over to the code under test.
/// </summary>
internal sealed unsafe class NativeScratch : IDisposable
{
    public const ushort FeatureHaveVarType = 0x80;
    private readonly List<IntPtr> blocks = [];
    private readonly List<IntPtr> strings = [];

    public byte* Allocate(int size, bool owned = true)
    {
        var block = (byte*)NativeMemory.AllocZeroed((nuint)Math.Max(size, 1));
        if (owned)
            blocks.Add((IntPtr)block);
        return block;
    }

    public byte* Variant(ushort vt, long value = 0)
    {
        byte* variant = Allocate(RawVariant.Size);
        RawVariant.Set(variant, vt, value);
        return variant;
    }

    public IntPtr Bstr(string text, bool owned = true)
    {
        IntPtr bstr = Marshal.StringToBSTR(text);
        if (owned)
            strings.Add(bstr);
        return bstr;
    }

    /// <summary>DECIMAL fields: scale at 2, sign at 3, Hi32 at 4, Lo64 at 8 (bytes 0-1 are left alone).</summary>
    public static void WriteDecimal(byte* target, decimal value)
    {
        int[] bits = decimal.GetBits(value);
        target[2] = (byte)(bits[3] >> 16);
        target[3] = (byte)(bits[3] < 0 ? 0x80 : 0);
        *(uint*)(target + 4) = (uint)bits[2];
        *(ulong*)(target + 8) = (uint)bits[0] | ((ulong)(uint)bits[1] << 32);
    }

    /// <summary>
    /// A SAFEARRAY: one block of 16 prefix bytes (VARTYPE in the last 4), the 24-byte header and the bounds,
    /// bound 0 being the rightmost of <paramref name="dimensions"/> (given leftmost first). The data is filled
    /// by <paramref name="fill"/> in storage order, the leftmost index varying fastest.
    /// </summary>
    public IntPtr SafeArray(ushort vt, int elementSize, (int Length, int LowerBound)[] dimensions, ushort features,
        Action<int, IntPtr> fill, bool owned = true)
    {
        int rank = dimensions.Length;
        byte* block = Allocate(16 + 24 + 8 * rank, owned);
        byte* array = block + 16;
        *(uint*)(array - 4) = vt;
        *(ushort*)array = (ushort)rank;
        *(ushort*)(array + 2) = (ushort)(FeatureHaveVarType | features);
        *(uint*)(array + 4) = (uint)elementSize;
        int count = 1;
        for (int bound = 0; bound < rank; bound++)
        {
            var (length, lowerBound) = dimensions[rank - 1 - bound];
            *(uint*)(array + 24 + 8 * bound) = (uint)length;
            *(int*)(array + 28 + 8 * bound) = lowerBound;
            count *= length;
        }
        byte* data = Allocate(count * elementSize, owned);
        *(IntPtr*)(array + 16) = (IntPtr)data;
        for (int index = 0; index < count; index++)
            fill(index, (IntPtr)(data + index * elementSize));
        return (IntPtr)array;
    }

    public void Dispose()
    {
        foreach (IntPtr bstr in strings)
            Marshal.FreeBSTR(bstr);
        foreach (IntPtr block in blocks)
            NativeMemory.Free((void*)block);
    }
}

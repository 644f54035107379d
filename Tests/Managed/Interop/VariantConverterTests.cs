using Ambrel.Interop;
using Ambrel.Tests.Interop.TestHost;
using Xunit;

namespace Ambrel.Tests.Interop;

public sealed unsafe class VariantConverterTests : VariantFixture
{
    private const ushort ByRef = 0x4000, Array = 0x2000;

    private delegate IntPtr Build(NativeScratch scratch);

    private static readonly Dictionary<string, (Build Build, object? Expected)> Cases = new()
    {
        ["EMPTY"] = (s => V(s, 0, 0), null),
        ["NULL"] = (s => V(s, 1, 0), DBNull.Value),
        ["I1"] = (s => V(s, 16, (byte)0xFB), (sbyte)-5),
        ["UI1"] = (s => V(s, 17, 200), (byte)200),
        ["I2"] = (s => V(s, 2, (ushort)0xFED4), (short)-300),
        ["UI2"] = (s => V(s, 18, 60000), (ushort)60000),
        ["I4"] = (s => V(s, 3, 0xFFFFFFFE), -2),
        ["UI4"] = (s => V(s, 19, 4000000000), 4000000000u),
        ["I8"] = (s => V(s, 20, -5000000000), -5000000000L),
        ["UI8"] = (s => V(s, 21, -1), ulong.MaxValue),
        ["INT"] = (s => V(s, 22, 7), 7),
        ["UINT"] = (s => V(s, 23, 8), 8u),
        ["R4"] = (s => V(s, 4, BitConverter.SingleToUInt32Bits(1.5f)), 1.5f),
        ["R8"] = (s => V(s, 5, BitConverter.DoubleToInt64Bits(-2.25)), -2.25),
        ["CY"] = (s => V(s, 6, 12345678), 1234.5678m),
        ["DATE"] = (s => V(s, 7, BitConverter.DoubleToInt64Bits(45000.75)), new DateTime(2023, 3, 15, 18, 0, 0)),
        ["BSTR"] = (s => V(s, 8, s.Bstr("héllo ✓")), "héllo ✓"),
        ["BSTR empty"] = (s => V(s, 8, s.Bstr("")), ""),
        ["BSTR null"] = (s => V(s, 8, 0), null),
        ["BOOL true"] = (s => V(s, 11, 0xFFFF), true),
        ["BOOL false"] = (s => V(s, 11, 0), false),
        ["ERROR"] = (s => V(s, 10, 0x80020004), unchecked((int)0x80020004)),
        ["DECIMAL"] = (s => DecimalVariant(s, -123.4500m), -123.4500m),
        ["DISPATCH null"] = (s => V(s, 9, 0), null),
        ["UNKNOWN null"] = (s => V(s, 13, 0), null),
        ["BYREF I4"] = (s => ByRefTo(s, 3, 4, p => *(int*)p = 42), 42),
        ["BYREF R8"] = (s => ByRefTo(s, 5, 8, p => *(double*)p = 0.5), 0.5),
        ["BYREF BOOL"] = (s => ByRefTo(s, 11, 2, p => *(short*)p = -1), true),
        ["BYREF BSTR"] = (s => ByRefTo(s, 8, 8, p => *(IntPtr*)p = s.Bstr("by ref")), "by ref"),
        ["BYREF CY"] = (s => ByRefTo(s, 6, 8, p => *(long*)p = -15000), -1.5m),
        ["BYREF DECIMAL"] = (s => ByRefTo(s, 14, 16, p => NativeScratch.WriteDecimal((byte*)p, 79228162514264337593543950335m)), decimal.MaxValue),
        ["BYREF VARIANT"] = (s => V(s, ByRef | 12, (long)V(s, 8, s.Bstr("inner"))), "inner"),
        ["BYREF VARIANT of array"] = (s => V(s, ByRef | 12, (long)V(s, Array | 3, I4Array(s, [5, 6]))), new[] { 5, 6 }),
        ["ARRAY I4"] = (s => V(s, Array | 3, I4Array(s, [1, 2, 3])), new[] { 1, 2, 3 }),
        ["ARRAY I4 empty"] = (s => V(s, Array | 3, I4Array(s, [])), System.Array.Empty<int>()),
        ["ARRAY null"] = (s => V(s, Array | 3, 0), null),
        ["ARRAY BSTR"] = (s => V(s, Array | 8, s.SafeArray(8, 8, [(3, 0)], 0x100,
            (i, p) => *(IntPtr*)p = i == 1 ? 0 : s.Bstr($"s{i}"))), new[] { "s0", null, "s2" }),
        ["ARRAY VARIANT"] = (s => V(s, Array | 12, s.SafeArray(12, 24, [(3, 0)], 0x800,
            (i, p) => RawVariant.Set((byte*)p, i switch { 0 => (ushort)3, 1 => 8, _ => 1 }, i switch { 0 => 9, 1 => s.Bstr("x"), _ => 0 }))),
            new object?[] { 9, "x", DBNull.Value }),
        ["ARRAY BOOL"] = (s => V(s, Array | 11, s.SafeArray(11, 2, [(2, 0)], 0, (i, p) => *(short*)p = (short)-i)), new[] { false, true }),
        ["ARRAY I4 lower bound 1"] = (s => V(s, Array | 3, s.SafeArray(3, 4, [(2, 1)], 0, (i, p) => *(int*)p = 10 + i)),
            Bounded([10, 11], 1)),
        ["ARRAY I4 two dimensions"] = (s => V(s, Array | 3, s.SafeArray(3, 4, [(2, 0), (3, 0)], 0,
            (i, p) => *(int*)p = (i % 2) * 10 + i / 2)), new[,] { { 0, 1, 2 }, { 10, 11, 12 } }),
        ["BYREF ARRAY I4"] = (s => ByRefTo(s, Array | 3, 8, p => *(IntPtr*)p = I4Array(s, [4])), new[] { 4 }),
    };

    public static TheoryData<string> CaseNames => [.. Cases.Keys];

    [Theory]
    [MemberData(nameof(CaseNames))]
    public void Converts_each_type_without_touching_the_variant(string name)
    {
        var (build, expected) = Cases[name];
        byte* variant = (byte*)build(scratch);
        byte[] before = new Span<byte>(variant, 24).ToArray();

        object? value = VariantConverter.ToObject((NativeVariant*)variant, cache);

        AssertSameValue(expected, value);
        Assert.Equal(before, new Span<byte>(variant, 24).ToArray());
    }

    [Theory]
    [InlineData(0x0024, "VARIANT type 0x0024 (VT_RECORD) is not supported.")]
    [InlineData(0x0018, "VARIANT type 0x0018 (VT_VOID) is not supported.")]
    [InlineData(0x007F, "VARIANT type 0x007F is not supported.")]
    [InlineData(0x000C, "VARIANT type 0x000C (VT_VARIANT) is not supported.")]
    [InlineData(0x4000, "VARIANT type 0x4000 (VT_BYREF|VT_EMPTY) is not supported.")]
    [InlineData(0x4024, "VARIANT type 0x4024 (VT_BYREF|VT_RECORD) is not supported.")]
    [InlineData(0x2024, "VARIANT type 0x2024 (VT_ARRAY|VT_RECORD) is not supported.")]
    [InlineData(0x1003, "VARIANT type 0x1003 (VT_VECTOR|VT_I4) is not supported.")]
    public void Unsupported_types_name_the_type_code(ushort vt, string message)
    {
        byte* variant = scratch.Variant(vt, (long)scratch.Allocate(32));
        byte[] before = new Span<byte>(variant, 24).ToArray();

        var error = Assert.Throws<NotSupportedException>(() => VariantConverter.ToObject((NativeVariant*)variant, cache));

        Assert.Equal(message, error.Message);
        Assert.Equal(before, new Span<byte>(variant, 24).ToArray());
    }

    [Fact]
    public void A_by_ref_variant_may_not_point_to_another_by_ref()
    {
        byte* inner = (byte*)ByRefTo(scratch, 3, 4, p => *(int*)p = 1);
        byte* outer = scratch.Variant(ByRef | 12, (long)inner);

        var error = Assert.Throws<NotSupportedException>(() => VariantConverter.ToObject((NativeVariant*)outer, cache));

        Assert.Equal("VARIANT type 0x4003 (VT_BYREF|VT_I4) is not supported.", error.Message);
    }

    [Fact]
    public void A_null_by_ref_pointer_is_rejected()
    {
        byte* variant = scratch.Variant(ByRef | 3, 0);

        var error = Assert.Throws<ArgumentException>(() => VariantConverter.ToObject((NativeVariant*)variant, cache));

        Assert.Contains("0x4003 (VT_BYREF|VT_I4) holds a null reference", error.Message);
    }

    [Fact]
    public void An_array_whose_element_size_does_not_match_its_type_is_rejected()
    {
        byte* variant = scratch.Variant(Array | 3, scratch.SafeArray(3, 2, [(1, 0)], 0, (_, _) => { }));

        var error = Assert.Throws<ArgumentException>(() => VariantConverter.ToObject((NativeVariant*)variant, cache));

        Assert.Equal("The SAFEARRAY has 2-byte elements where 4 bytes were expected.", error.Message);
    }

    [Fact]
    public void A_dispatch_pointer_becomes_a_wrapper_holding_one_reference()
    {
        var host = NewHost();
        byte* variant = scratch.Variant(9, host.Pointer);
        byte* byRef = (byte*)ByRefTo(scratch, 9, 8, p => *(IntPtr*)p = host.Pointer);

        object? value = VariantConverter.ToObject((NativeVariant*)variant, cache);
        object? again = VariantConverter.ToObject((NativeVariant*)byRef, cache);

        Assert.IsType<DispatchObject>(value);
        Assert.Same(value, again);
        Assert.Equal(2, host.RefCount);
        cache.FinalRelease(value!);
        Assert.Equal(1, host.RefCount);
        Assert.Empty(host.Faults);
    }

    private static IntPtr V(NativeScratch s, ushort vt, long value) => (IntPtr)s.Variant(vt, value);

    private static IntPtr V(NativeScratch s, int vt, long value) => V(s, (ushort)vt, value);

    private static IntPtr DecimalVariant(NativeScratch s, decimal value)
    {
        byte* variant = s.Variant(0);
        NativeScratch.WriteDecimal(variant, value);
        *(ushort*)variant = 14;
        return (IntPtr)variant;
    }

    private static IntPtr ByRefTo(NativeScratch s, int vt, int size, Action<IntPtr> write)
    {
        byte* target = s.Allocate(size);
        write((IntPtr)target);
        return V(s, ByRef | vt, (long)target);
    }

    private static IntPtr I4Array(NativeScratch s, int[] values) =>
        s.SafeArray(3, 4, [(values.Length, 0)], 0, (i, p) => *(int*)p = values[i]);

    private static System.Array Bounded(int[] values, int lowerBound)
    {
        var array = System.Array.CreateInstance(typeof(int), [values.Length], [lowerBound]);
        for (int i = 0; i < values.Length; i++)
            array.SetValue(values[i], i + lowerBound);
        return array;
    }

    internal static void AssertSameValue(object? expected, object? actual)
    {
        if (expected is not System.Array expectedArray)
        {
            Assert.Equal(expected, actual);
            if (expected != null)
                Assert.IsType(expected.GetType(), actual);
            return;
        }
        var actualArray = Assert.IsAssignableFrom<System.Array>(actual);
        Assert.Equal(expectedArray.GetType(), actualArray.GetType());
        for (int dimension = 0; dimension < expectedArray.Rank; dimension++)
        {
            Assert.Equal(expectedArray.GetLowerBound(dimension), actualArray.GetLowerBound(dimension));
            Assert.Equal(expectedArray.GetLength(dimension), actualArray.GetLength(dimension));
        }
        Assert.Equal(expectedArray.Cast<object?>(), actualArray.Cast<object?>());
    }
}

using System.Reflection;
using Ambrel.Interop;
using Ambrel.Tests.Interop.TestHost;
using Xunit;

namespace Ambrel.Tests.Interop;

public sealed unsafe class VariantWriterTests : VariantFixture
{

    public enum Colour : short { Red = 3 }

    private static readonly Dictionary<string, (object? Value, ushort Vt, object? ReadBack)> Cases = new()
    {
        ["null"] = (null, 0, null),
        ["DBNull"] = (DBNull.Value, 1, DBNull.Value),
        ["string"] = ("text ✓", 8, "text ✓"),
        ["empty string"] = ("", 8, ""),
        ["true"] = (true, 11, true),
        ["false"] = (false, 11, false),
        ["sbyte"] = ((sbyte)-1, 16, (sbyte)-1),
        ["byte"] = ((byte)255, 17, (byte)255),
        ["short"] = ((short)-2, 2, (short)-2),
        ["ushort"] = ((ushort)65535, 18, (ushort)65535),
        ["char"] = ('é', 18, (ushort)'é'),
        ["int"] = (int.MinValue, 3, int.MinValue),
        ["uint"] = (uint.MaxValue, 19, uint.MaxValue),
        ["long"] = (long.MinValue, 20, long.MinValue),
        ["ulong"] = (ulong.MaxValue, 21, ulong.MaxValue),
        ["float"] = (-0.25f, 4, -0.25f),
        ["double"] = (1e300, 5, 1e300),
        ["decimal"] = (-7.0100m, 14, -7.0100m),
        ["decimal max"] = (decimal.MaxValue, 14, decimal.MaxValue),
        ["DateTime"] = (new DateTime(2024, 2, 29, 6, 30, 0), 7, new DateTime(2024, 2, 29, 6, 30, 0)),
        ["enum"] = (Colour.Red, 2, (short)3),
        ["Missing"] = (Missing.Value, 10, unchecked((int)0x80020004)),
        ["int[]"] = (new[] { 1, 2, 3 }, 0x2003, new[] { 1, 2, 3 }),
        ["string[]"] = (new[] { "a", null, "c" }, 0x2008, new[] { "a", null, "c" }),
        ["object[]"] = (new object?[] { 1, "x", null, DBNull.Value, new[] { 2.5 } }, 0x200C,
            new object?[] { 1, "x", null, DBNull.Value, new[] { 2.5 } }),
        ["char[]"] = (new[] { 'a', 'b' }, 0x2012, new ushort[] { 'a', 'b' }),
        ["decimal[]"] = (new[] { 1.5m, -2m }, 0x200E, new[] { 1.5m, -2m }),
        ["bool[]"] = (new[] { true, false }, 0x200B, new[] { true, false }),
        ["int[,]"] = (new[,] { { 1, 2, 3 }, { 4, 5, 6 } }, 0x2003, new[,] { { 1, 2, 3 }, { 4, 5, 6 } }),
        ["lower bound 5"] = (Bounded(5, "p", "q"), 0x2008, Bounded(5, "p", "q")),
    };

    public static TheoryData<string> CaseNames => [.. Cases.Keys];

    [Theory]
    [MemberData(nameof(CaseNames))]
    public void Writes_the_expected_type_and_reads_back(string name)
    {
        var (value, vt, readBack) = Cases[name];
        byte* variant = scratch.Allocate(RawVariant.Size);

        VariantWriter.Write(value, (NativeVariant*)variant);
        try
        {
            Assert.Equal(vt, RawVariant.Vt(variant));
            VariantConverterTests.AssertSameValue(readBack, VariantConverter.ToObject((NativeVariant*)variant, cache));
        }
        finally
        {
            VariantWriter.Clear((NativeVariant*)variant);
        }
        Assert.Equal(new byte[RawVariant.Size], new Span<byte>(variant, RawVariant.Size).ToArray());
    }

    [Fact]
    public void A_two_dimensional_array_is_laid_out_as_the_host_expects()
    {
        byte* variant = scratch.Allocate(RawVariant.Size);

        VariantWriter.Write(new[,] { { 1, 2, 3 }, { 4, 5, 6 } }, (NativeVariant*)variant);
        byte* array = (byte*)RawVariant.Pointer(variant);
        try
        {
            Assert.Equal(3u, *(uint*)(array - 4));
            Assert.Equal((ushort)2, *(ushort*)array);
            Assert.Equal(NativeScratch.FeatureHaveVarType, *(ushort*)(array + 2) & NativeScratch.FeatureHaveVarType);
            Assert.Equal(4u, *(uint*)(array + 4));
            Assert.Equal(0u, *(uint*)(array + 8));
            Assert.Equal(3u, *(uint*)(array + 24));
            Assert.Equal(2u, *(uint*)(array + 32));
            int* data = *(int**)(array + 16);
            Assert.Equal([1, 4, 2, 5, 3, 6], new Span<int>(data, 6).ToArray());
        }
        finally
        {
            VariantWriter.Clear((NativeVariant*)variant);
        }
    }

    [Fact]
    public void An_automation_object_is_written_with_an_added_reference_that_clear_releases()
    {
        var host = NewHost();
        object wrapper = cache.GetObjectForIUnknown(host.Pointer)!;
        byte* variant = scratch.Allocate(RawVariant.Size);

        VariantWriter.Write(wrapper, (NativeVariant*)variant);

        Assert.Equal((ushort)9, RawVariant.Vt(variant));
        Assert.Equal(host.Pointer, RawVariant.Pointer(variant));
        Assert.Equal(3, host.RefCount);
        VariantWriter.Clear((NativeVariant*)variant);
        Assert.Equal(2, host.RefCount);
    }

    [Fact]
    public void An_object_without_IDispatch_is_written_as_unknown()
    {
        var host = NewHost(isDispatch: false);
        object wrapper = cache.GetObjectForIUnknown(host.Pointer)!;
        byte* variant = scratch.Allocate(RawVariant.Size);

        VariantWriter.Write(wrapper, (NativeVariant*)variant);

        Assert.Equal((ushort)13, RawVariant.Vt(variant));
        VariantWriter.Clear((NativeVariant*)variant);
        Assert.Equal(2, host.RefCount);
    }

    [Theory]
    [InlineData(typeof(Guid), "Values of type System.Guid cannot be passed as a VARIANT.")]
    [InlineData(typeof(TimeSpan), "Values of type System.TimeSpan cannot be passed as a VARIANT.")]
    [InlineData(typeof(Guid[]), "Arrays of System.Guid cannot be passed as a VARIANT.")]
    public void Unsupported_values_name_the_type_and_leave_the_variant_empty(Type type, string message)
    {
        object value = type.IsArray ? Array.CreateInstance(type.GetElementType()!, 1) : Activator.CreateInstance(type)!;
        byte* variant = scratch.Variant(3, 1234);

        var error = Assert.Throws<NotSupportedException>(() => VariantWriter.Write(value, (NativeVariant*)variant));

        Assert.Equal(message, error.Message);
        Assert.Equal((ushort)0, RawVariant.Vt(variant));
    }

    [Fact]
    public void A_failing_element_frees_what_was_already_written()
    {
        var host = NewHost();
        object wrapper = cache.GetObjectForIUnknown(host.Pointer)!;
        byte* variant = scratch.Allocate(RawVariant.Size);

        Assert.Throws<NotSupportedException>(() => VariantWriter.Write(new[] { wrapper, "x", Guid.Empty }, (NativeVariant*)variant));

        Assert.Equal((ushort)0, RawVariant.Vt(variant));
        Assert.Equal(2, host.RefCount);
    }

    [Fact]
    public void Clear_frees_a_host_array_and_releases_the_objects_inside()
    {
        var host = NewHost();
        IntPtr array = scratch.SafeArray(12, 24, [(2, 0)], 0x800, (i, p) =>
        {
            if (i == 0)
                RawVariant.Set((byte*)p, 8, scratch.Bstr("owned by the array", owned: false));
            else
                RawVariant.Set((byte*)p, 9, HostReference(host));
        }, owned: false);
        byte* variant = scratch.Variant(0x200C, array);

        VariantWriter.Clear((NativeVariant*)variant);

        Assert.Equal(1, host.RefCount);
        Assert.Equal((ushort)0, RawVariant.Vt(variant));
    }

    [Fact]
    public void Clear_leaves_what_a_by_ref_variant_points_to()
    {
        IntPtr bstr = scratch.Bstr("kept");
        byte* target = scratch.Allocate(8);
        *(IntPtr*)target = bstr;
        byte* variant = scratch.Variant(0x4008, (long)target);

        VariantWriter.Clear((NativeVariant*)variant);

        Assert.Equal((ushort)0, RawVariant.Vt(variant));
        Assert.Equal(bstr, *(IntPtr*)target);
    }

    [Fact]
    public void Clear_refuses_a_type_it_cannot_free_and_leaves_it()
    {
        byte* variant = scratch.Variant(0x24, 99);

        var error = Assert.Throws<NotSupportedException>(() => VariantWriter.Clear((NativeVariant*)variant));

        Assert.Equal("VARIANT type 0x0024 (VT_RECORD) cannot be cleared.", error.Message);
        Assert.Equal((ushort)0x24, RawVariant.Vt(variant));
    }

    private static IntPtr HostReference(FakeAutomationObject host)
    {
        var unknown = (IntPtr**)host.Pointer;
        ((delegate* unmanaged<IntPtr, uint>)(*unknown)[1])(host.Pointer);
        return host.Pointer;
    }

    private static Array Bounded(int lowerBound, params string[] values)
    {
        var array = Array.CreateInstance(typeof(string), [values.Length], [lowerBound]);
        for (int i = 0; i < values.Length; i++)
            array.SetValue(values[i], i + lowerBound);
        return array;
    }
}

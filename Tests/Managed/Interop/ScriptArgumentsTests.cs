using System.Dynamic;
using System.Reflection;
using Ambrel.Interop;
using Ambrel.Tests.Interop.TestHost;
using Xunit;

namespace Ambrel.Tests.Interop;

public sealed unsafe class ScriptArgumentsTests : IDisposable
{
    private readonly NativeScratch scratch = new();
    private readonly FakeAutomationObject host = new();
    private readonly ComObjectCache cache = new();

    public void Dispose()
    {
        cache.Dispose();
        Assert.Equal(1, host.RefCount);
        host.Dispose();
        scratch.Dispose();
    }

    public enum Level { Low, High }

    public static string Entry(IHostItem item, object raw, IDynamicMetaObjectProvider dynamicItem, double ratio, long big, Level level, string? text) =>
        $"{item.Name}|{raw.GetType().Name}|{dynamicItem.GetType().Name}|{ratio}|{big}|{level}|{text}";

    public static string Exact(int number) => number.ToString();

    private static readonly MethodInfo EntryMethod = typeof(ScriptArgumentsTests).GetMethod(nameof(Entry))!;
    private static readonly MethodInfo ExactMethod = typeof(ScriptArgumentsTests).GetMethod(nameof(Exact))!;

    [Fact]
    public void Dispatch_arguments_become_wrappers_or_typed_proxies_and_primitives_fit_their_parameters()
    {
        IntPtr variants = Variants((9, host.Pointer), (9, host.Pointer), (9, host.Pointer), (3, 3), (3, -4), (3, 1), (8, scratch.Bstr("hi")));
        byte[] before = new Span<byte>((void*)variants, 7 * RawVariant.Size).ToArray();

        object?[] arguments = ScriptArguments.ToArguments(variants, 7, EntryMethod.GetParameters(), cache);

        Assert.IsAssignableFrom<IHostItem>(arguments[0]);
        Assert.IsType<DispatchObject>(arguments[1]);
        Assert.Same(arguments[1], arguments[2]);
        Assert.Equal([3.0, -4L, Level.High, "hi"], arguments[3..]);
        Assert.Equal("Fake|DispatchObject|DispatchObject|3|-4|High|hi", EntryMethod.Invoke(null, arguments));
        Assert.Equal(before, new Span<byte>((void*)variants, 7 * RawVariant.Size).ToArray());
        Assert.Equal(2, host.RefCount);
    }

    [Fact]
    public void Null_dispatch_and_empty_give_null()
    {
        IntPtr variants = Variants((9, 0), (0, 0));

        Assert.Equal([null, null], ScriptArguments.ToArguments(variants, 2, EntryMethod.GetParameters(), cache));
    }

    [Fact]
    public void Incompatible_values_are_left_for_the_call_to_reject()
    {
        object?[] text = ScriptArguments.ToArguments(Variants((8, scratch.Bstr("12"))), 1, ExactMethod.GetParameters(), cache);
        object?[] wide = ScriptArguments.ToArguments(Variants((20, 12)), 1, ExactMethod.GetParameters(), cache);
        object?[] extra = ScriptArguments.ToArguments(Variants((3, 1), (3, 2)), 2, ExactMethod.GetParameters(), cache);

        Assert.Equal("12", text[0]);
        Assert.Equal(12L, wide[0]);
        Assert.Throws<ArgumentException>(() => ExactMethod.Invoke(null, text));
        Assert.Throws<ArgumentException>(() => ExactMethod.Invoke(null, wide));
        Assert.Throws<TargetParameterCountException>(() => ExactMethod.Invoke(null, extra));
    }

    [Theory]
    [InlineData((byte)1, typeof(int))]
    [InlineData((short)1, typeof(double))]
    [InlineData((uint)1, typeof(long))]
    [InlineData(1, typeof(float))]
    [InlineData(1UL, typeof(double))]
    [InlineData(1, typeof(Level))]
    [InlineData((sbyte)1, typeof(long?))]
    [InlineData(1L, typeof(int))]
    [InlineData(1, typeof(uint))]
    [InlineData(1.0, typeof(float))]
    [InlineData(true, typeof(int))]
    [InlineData(1, typeof(decimal))]
    public void Widening_matches_what_reflection_accepts(object value, Type parameterType)
    {
        MethodInfo echo = typeof(ScriptArgumentsTests).GetMethod(nameof(Echo))!.MakeGenericMethod(parameterType);
        IntPtr variant = (IntPtr)scratch.Allocate(RawVariant.Size);
        VariantWriter.Write(value, (NativeVariant*)variant);

        object? argument = ScriptArguments.ToArguments(variant, 1, echo.GetParameters(), cache)[0];

        bool reflectionAccepts = Accepts(echo, value);
        Assert.Equal(reflectionAccepts, argument!.GetType() == (Nullable.GetUnderlyingType(parameterType) ?? parameterType));
        if (reflectionAccepts)
            Assert.Equal(echo.Invoke(null, [value]), echo.Invoke(null, [argument]));
    }

    public static object? Echo<T>(T value) => value;

    private static bool Accepts(MethodInfo method, object value)
    {
        try
        {
            method.Invoke(null, [value]);
            return true;
        }
        catch (ArgumentException)
        {
            return false;
        }
    }

    private IntPtr Variants(params (ushort Vt, long Value)[] values)
    {
        byte* variants = scratch.Allocate(values.Length * RawVariant.Size);
        for (int index = 0; index < values.Length; index++)
            RawVariant.Set(variants + index * RawVariant.Size, values[index].Vt, values[index].Value);
        return (IntPtr)variants;
    }
}

namespace Ambrel.JScript.Runtime;

/// <summary>Helpers the compiled code uses for arguments and literals.</summary>
public static class Arguments
{
    /// <summary>The argument at an index, or undefined when fewer were passed.</summary>
    public static object? Get(object?[] arguments, int index) => index < arguments.Length ? arguments[index] : Undefined.Value;

    /// <summary>The array of a call that passed <paramref name="count"/> of the fixed arguments.</summary>
    public static object?[] Of(int count, object? a0, object? a1, object? a2) => count switch
    {
        0 => [],
        1 => [a0],
        2 => [a0, a1],
        _ => [a0, a1, a2],
    };

    /// <summary>The arguments from an index on, for a parameter array.</summary>
    public static JSArray Rest(object?[] arguments, int start) => new(arguments.Skip(start));

    /// <summary>An object literal: keys and values in writing order.</summary>
    public static JSObject CreateObject(ReadOnlySpan<string> keys, ReadOnlySpan<object?> values)
    {
        var result = new JSObject();
        for (int i = 0; i < keys.Length; i++) result.DefineOwn(keys[i], values[i]);
        return result;
    }
}

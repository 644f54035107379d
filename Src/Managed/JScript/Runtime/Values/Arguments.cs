namespace Ambrel.JScript.Runtime;

/// <summary>Helpers the compiled code uses for arguments and literals.</summary>
public static class Arguments
{
    /// <summary>The argument at an index, or undefined when fewer were passed.</summary>
    public static object? Get(object?[] arguments, int index) => index < arguments.Length ? arguments[index] : Undefined.Value;

    /// <summary>An object literal: keys and values in writing order.</summary>
    public static JSObject CreateObject(ReadOnlySpan<string> keys, ReadOnlySpan<object?> values)
    {
        var result = new JSObject();
        for (int i = 0; i < keys.Length; i++) result.DefineOwn(keys[i], values[i]);
        return result;
    }
}

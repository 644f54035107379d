namespace Ambrel.JScript.Runtime;

/// <summary>Helpers for defining and implementing built-in functions.</summary>
internal static class Native
{
    public static object? Arg(object?[] arguments, int index) => index < arguments.Length ? arguments[index] : Undefined.Value;

    public static bool IsMissing(object?[] arguments, int index) => index >= arguments.Length || arguments[index] is Undefined;

    public static JSFunction Method(JSObject target, string name, int length, JSCallable body)
    {
        var function = new JSFunction(name, length, body, isConstructor: false);
        target.Define(name, function);
        return function;
    }

    public static NativeConstructor Constructor(JSObject global, string name, int length, JSCallable call, Func<object?[], object?> construct, JSObject prototype, Type? staticMembers = null)
    {
        var constructor = new NativeConstructor(name, length, call, construct, prototype, staticMembers);
        global.Define(name, constructor);
        return constructor;
    }

    /// <summary>The receiver as a given object kind, or a TypeError naming the method.</summary>
    public static T This<T>(object? thisValue, string method)
        where T : JSObject =>
        thisValue as T ?? throw Errors.TypeError(method + ": 'this' is not a " + typeof(T).Name.Replace("Object", "") + " object");

    /// <summary>A relative index (negative counts from the end) clamped to [0, length].</summary>
    public static double RelativeIndex(object? value, double length, double whenMissing)
    {
        if (value is Undefined) return whenMissing;
        double i = JSConvert.ToInteger(value);
        return i < 0 ? Math.Max(length + i, 0) : Math.Min(i, length);
    }
}

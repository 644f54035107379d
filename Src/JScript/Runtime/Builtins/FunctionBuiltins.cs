namespace Ambrel.JScript.Runtime;

internal static class FunctionBuiltins
{
    public static void Install(Realm realm, JSObject global)
    {
        var proto = realm.FunctionPrototype;
        Native.Constructor(global, "Function", 1, (_, args) => Eval.NewFunction(args), Eval.NewFunction, proto);
        Native.Method(proto, "toString", 0, (t, _) => t is JSFunction f ? f.ToString() : throw Errors.TypeError("Function expected"));
        Native.Method(proto, "call", 1, (t, args) => Members.CallValue(t, Native.Arg(args, 0), args.Length > 1 ? args[1..] : []));
        Native.Method(proto, "apply", 2, (t, args) => Members.CallValue(t, Native.Arg(args, 0), ArgumentList(Native.Arg(args, 1))));
    }

    private static object?[] ArgumentList(object? value) => value switch
    {
        null or Undefined => [],
        JSArray a => Enumerable.Range(0, (int)a.Length).Select(i => a.GetElement((uint)i)).ToArray(),
        ArgumentsObject o => Enumerable.Range(0, (int)JSConvert.ToUint32(o.Get("length"))).Select(i => o.Get(JSConvert.ToPropertyKey(i))).ToArray(),
        _ => throw Errors.TypeError("Array or arguments object expected"),
    };
}

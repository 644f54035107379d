namespace Ambrel.JScript.Runtime;

internal static class ErrorBuiltins
{
    public static void Install(Realm realm, JSObject global)
    {
        Kind(global, "Error", realm.ErrorPrototype);
        Kind(global, "EvalError", realm.EvalErrorPrototype);
        Kind(global, "RangeError", realm.RangeErrorPrototype);
        Kind(global, "ReferenceError", realm.ReferenceErrorPrototype);
        Kind(global, "SyntaxError", realm.SyntaxErrorPrototype);
        Kind(global, "TypeError", realm.TypeErrorPrototype);
        Kind(global, "URIError", realm.UriErrorPrototype);
        Native.Method(realm.ErrorPrototype, "toString", 0, (t, _) => t is ErrorObject e ? e.Describe() : "[object Error]");
    }

    private static void Kind(JSObject global, string name, JSObject prototype)
    {
        prototype.Define("name", name);
        prototype.Define("message", "");
        Native.Constructor(global, name, 1, (_, args) => Create(prototype, args), args => Create(prototype, args), prototype);
    }

    private static ErrorObject Create(JSObject prototype, object?[] args)
    {
        object? first = Native.Arg(args, 0);
        if (args.Length >= 2 && JSConvert.IsNumber(first))
        {
            var numbered = new ErrorObject(prototype, JSConvert.ToString(args[1]));
            numbered.Define("number", first);
            return numbered;
        }
        return new ErrorObject(prototype, first is Undefined ? null : JSConvert.ToString(first));
    }
}

namespace Ambrel.JScript.Runtime;

internal static class BooleanBuiltins
{
    public static void Install(Realm realm, JSObject global)
    {
        var proto = realm.BooleanPrototype;
        Native.Constructor(global, "Boolean", 1, (_, args) => JSConvert.ToBoolean(Native.Arg(args, 0)), args => new BooleanObject(JSConvert.ToBoolean(Native.Arg(args, 0))), proto, typeof(bool));
        Native.Method(proto, "toString", 0, (t, _) => JSConvert.ToString(ValueOf(t)));
        Native.Method(proto, "valueOf", 0, (t, _) => ValueOf(t));
    }

    private static bool ValueOf(object? value) => value switch
    {
        bool b => b,
        BooleanObject o => o.Value,
        _ => throw Errors.TypeError("Boolean expected"),
    };
}

namespace Ambrel.JScript.Runtime;

internal static class ObjectBuiltins
{
    public static void Install(Realm realm, JSObject global)
    {
        var proto = realm.ObjectPrototype;
        Native.Constructor(global, "Object", 1, (_, args) => Create(args), Create, proto);
        Native.Method(proto, "toString", 0, (t, _) => "[object " + ClassOf(t) + "]");
        Native.Method(proto, "toLocaleString", 0, (t, _) => Members.CallMember(t, "toString", []));
        Native.Method(proto, "valueOf", 0, (t, _) => t);
        Native.Method(proto, "hasOwnProperty", 1, (t, args) => JSConvert.ToObject(t).HasOwn(JSConvert.ToPropertyKey(Native.Arg(args, 0))));
        Native.Method(proto, "isPrototypeOf", 1, (t, args) => IsPrototypeOf(t, Native.Arg(args, 0)));
        Native.Method(proto, "propertyIsEnumerable", 1, (t, args) => JSConvert.ToObject(t).IsEnumerable(JSConvert.ToPropertyKey(Native.Arg(args, 0))));
    }

    /// <summary>Object(v) and new Object(v): a new object for null or undefined, primitives wrapped, objects as they are.</summary>
    private static object Create(object?[] args) => Native.Arg(args, 0) switch
    {
        null or Undefined => new JSObject(),
        JSObject o => o,
        string or bool => JSConvert.ToObject(args[0]),
        var v when JSConvert.IsNumber(v) => JSConvert.ToObject(v),
        var v => v,
    };

    private static string ClassOf(object? value) => value switch
    {
        JSObject o => o.ClassName,
        null => "Null",
        Undefined => "Undefined",
        string => "String",
        bool => "Boolean",
        _ when JSConvert.IsNumber(value) => "Number",
        _ => value.GetType().Name,
    };

    private static bool IsPrototypeOf(object? self, object? value)
    {
        if (value is not JSObject o) return false;
        for (var p = o.Prototype; p is not null; p = p.Prototype)
        {
            if (ReferenceEquals(p, self)) return true;
        }
        return false;
    }
}

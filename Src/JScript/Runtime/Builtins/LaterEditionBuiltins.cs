namespace Ambrel.JScript.Runtime;

/// <summary>
/// Methods of the fifth edition that programs written for current engines use without checking for them:
/// Array.isArray and the iteration methods of arrays, Object.keys, create, getPrototypeOf and defineProperty of data
/// properties, String.prototype.trim, Function.prototype.bind, Date.now.
/// </summary>
internal static class LaterEditionBuiltins
{
    public static void Install(Realm realm, JSObject global)
    {
        var array = (JSObject)global.Get("Array")!;
        var objectConstructor = (JSObject)global.Get("Object")!;
        Native.Method(array, "isArray", 1, (_, args) => Native.Arg(args, 0) is JSArray);
        var proto = realm.ArrayPrototype;
        Native.Method(proto, "forEach", 1, (t, args) => ArrayLike.Read(t, args, static (a, args) => { Each(a, args, static (_, _, _) => false); return Undefined.Value; }));
        Native.Method(proto, "map", 1, (t, args) => ArrayLike.Read(t, args, Map));
        Native.Method(proto, "filter", 1, (t, args) => ArrayLike.Read(t, args, Filter));
        Native.Method(proto, "some", 1, (t, args) => ArrayLike.Read(t, args, static (a, args) => Each(a, args, static (result, _, _) => JSConvert.ToBoolean(result))));
        Native.Method(proto, "every", 1, (t, args) => ArrayLike.Read(t, args, static (a, args) => !Each(a, args, static (result, _, _) => !JSConvert.ToBoolean(result))));
        Native.Method(proto, "indexOf", 1, (t, args) => ArrayLike.Read(t, args, static (a, args) => Boxes.Number(IndexOf(a, args))));
        Native.Method(proto, "lastIndexOf", 1, (t, args) => ArrayLike.Read(t, args, static (a, args) => Boxes.Number(LastIndexOf(a, args))));
        Native.Method(proto, "reduce", 1, (t, args) => ArrayLike.Read(t, args, static (a, args) => Reduce(a, args, fromLeft: true)));
        Native.Method(proto, "reduceRight", 1, (t, args) => ArrayLike.Read(t, args, static (a, args) => Reduce(a, args, fromLeft: false)));
        Native.Method(objectConstructor, "keys", 1, (_, args) => new JSArray(ObjectArgument(args).OwnKeys()));
        Native.Method(objectConstructor, "getPrototypeOf", 1, (_, args) => ObjectArgument(args).Prototype);
        Native.Method(objectConstructor, "create", 2, (_, args) => Create(args));
        Native.Method(objectConstructor, "defineProperty", 3, (_, args) => DefineProperty(ObjectArgument(args), JSConvert.ToPropertyKey(Native.Arg(args, 1)), Native.Arg(args, 2)));
        Native.Method(realm.StringPrototype, "trim", 0, (t, _) => (t is null or Undefined ? throw Errors.TypeError("String.prototype.trim called on null or undefined") : JSConvert.ToString(t)).Trim(WhiteSpace));
        Native.Method(realm.FunctionPrototype, "bind", 1, (t, args) => Bind(t, args));
        Native.Method((JSObject)global.Get("Date")!, "now", 0, (_, _) => Boxes.Number(Math.Floor((DateTime.UtcNow - DateTime.UnixEpoch).TotalMilliseconds)));
    }

    // White space and line terminators of the language.
    private static readonly char[] WhiteSpace = ['\t', '\v', '\f', ' ', '\u00a0', '\ufeff', '\n', '\r', '\u2028', '\u2029', '\u1680', '\u2000', '\u2001',
        '\u2002', '\u2003', '\u2004', '\u2005', '\u2006', '\u2007', '\u2008', '\u2009', '\u200a', '\u202f', '\u205f', '\u3000'];

    /// <summary>Calls the callback for each element present, in order, until <paramref name="stop"/> says so; whether it did.</summary>
    private static bool Each(JSArray array, object?[] args, Func<object?, uint, object?, bool> stop)
    {
        var callback = Callback(args);
        object? thisArg = Native.Arg(args, 1);
        uint length = array.Length;
        for (uint i = 0; i < length; i++)
        {
            if (!array.HasElement(i)) continue;
            object? value = array.GetElement(i);
            if (stop(Members.CallValue(callback, thisArg, [value, Boxes.Number(i), array]), i, value)) return true;
        }
        return false;
    }

    private static JSArray Map(JSArray array, object?[] args)
    {
        var result = new JSArray { Length = array.Length };
        var callback = Callback(args);
        for (uint i = 0; i < array.Length; i++)
        {
            if (array.HasElement(i)) result.SetElement(i, Members.CallValue(callback, Native.Arg(args, 1), [array.GetElement(i), Boxes.Number(i), array]));
        }
        return result;
    }

    private static JSArray Filter(JSArray array, object?[] args)
    {
        var result = new JSArray();
        Each(array, args, (kept, _, value) =>
        {
            if (JSConvert.ToBoolean(kept)) result.Push(value);
            return false;
        });
        return result;
    }

    private static double IndexOf(JSArray array, object?[] args)
    {
        double length = array.Length;
        for (uint i = (uint)Native.RelativeIndex(Native.Arg(args, 1), length, 0); i < length; i++)
        {
            if (array.HasElement(i) && Operators.StrictEquals(array.GetElement(i), Native.Arg(args, 0))) return i;
        }
        return -1;
    }

    private static double LastIndexOf(JSArray array, object?[] args)
    {
        double length = array.Length;
        double from = args.Length > 1 ? JSConvert.ToInteger(args[1]) : length - 1;
        for (double i = from < 0 ? length + from : Math.Min(from, length - 1); i >= 0; i--)
        {
            if (array.HasElement((uint)i) && Operators.StrictEquals(array.GetElement((uint)i), Native.Arg(args, 0))) return i;
        }
        return -1;
    }

    private static object? Reduce(JSArray array, object?[] args, bool fromLeft)
    {
        var callback = Callback(args);
        var indices = Enumerable.Range(0, (int)array.Length).Select(i => (uint)i).Where(array.HasElement).ToList();
        if (!fromLeft) indices.Reverse();
        int start = 0;
        object? accumulator;
        if (args.Length > 1) accumulator = args[1];
        else if (indices.Count > 0) accumulator = array.GetElement(indices[start++]);
        else throw Errors.TypeError("Reduce of an empty array with no initial value");
        for (int k = start; k < indices.Count; k++)
        {
            accumulator = Members.CallValue(callback, Undefined.Value, [accumulator, array.GetElement(indices[k]), Boxes.Number(indices[k]), array]);
        }
        return accumulator;
    }

    private static JSFunction Callback(object?[] args) => Native.Arg(args, 0) as JSFunction ?? throw Errors.TypeError("Function expected");

    private static JSObject ObjectArgument(object?[] args) => Native.Arg(args, 0) as JSObject ?? throw Errors.TypeError("Object expected");

    private static JSObject Create(object?[] args)
    {
        var prototype = Native.Arg(args, 0) switch
        {
            null => null,
            JSObject o => o,
            _ => throw Errors.TypeError("Object prototype may only be an Object or null"),
        };
        var result = new JSObject(prototype);
        if (Native.Arg(args, 1) is JSObject properties)
        {
            foreach (string key in properties.OwnKeys()) DefineProperty(result, key, properties.Get(key));
        }
        return result;
    }

    /// <summary>A data property with its attributes, false unless the descriptor gives them; accessors are not supported.</summary>
    private static JSObject DefineProperty(JSObject target, string key, object? descriptor)
    {
        var d = descriptor as JSObject ?? throw Errors.TypeError("Property description must be an object");
        if (d.HasProperty("get") || d.HasProperty("set")) throw Errors.TypeError("Getters and setters are not supported: '" + key + "'");
        object? value = d.HasProperty("value") ? d.Get("value") : target.TryGetOwn(key, out object? old) ? old : Undefined.Value;
        if (target is JSArray && JSConvert.TryParseArrayIndex(key, out _))
        {
            target.Put(key, value);
            return target;
        }
        var flags = PropertyFlags.None;
        if (!JSConvert.ToBoolean(d.Get("enumerable"))) flags |= PropertyFlags.DontEnum;
        if (!JSConvert.ToBoolean(d.Get("writable"))) flags |= PropertyFlags.ReadOnly;
        if (!JSConvert.ToBoolean(d.Get("configurable"))) flags |= PropertyFlags.DontDelete;
        target.Define(key, value, flags);
        return target;
    }

    /// <summary>A function that calls the target with a receiver and leading arguments fixed.</summary>
    private static JSFunction Bind(object? target, object?[] args)
    {
        var function = target as JSFunction ?? throw Errors.TypeError("Function expected");
        object? receiver = Native.Arg(args, 0);
        object?[] leading = args.Length > 1 ? args[1..] : [];
        return new JSFunction("bound " + function.Name, Math.Max(0, function.Length - leading.Length), (_, rest) => function.Call(receiver, [.. leading, .. rest]));
    }
}

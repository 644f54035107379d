using System.Runtime.CompilerServices;
using System.Dynamic;

namespace Ambrel.JScript.Runtime;

/// <summary>Member access, indexing, calls and <c>new</c> on untyped values, as the compiled code uses them.</summary>
// Late-bound members are never inlined into a script, so a failure keeps the line of its call.
public static class Members
{
    [MethodImpl(MethodImplOptions.NoInlining)]
    public static object? GetMember(object? target, string name) => GetMember(target, name, null);

    [MethodImpl(MethodImplOptions.NoInlining)]
    public static object? GetMember(object? target, string name, Type? staticType)
    {
        switch (target)
        {
            case JSObject o:
                object? own = o.Get(name);
                if (own is Undefined && o.StaticMemberFallback is { } fallback && ClrMembers.TryGet(null, fallback, name, out object? fallbackValue)) return fallbackValue;
                if (own is Undefined && o is ErrorObject { ClrException: { } caught } && TryGetClr(caught, name, null, out object? caughtValue)) return caughtValue;
                return own;
            case string s:
                if (name == "length") return Boxes.Number(s.Length);
                if (JSConvert.TryParseArrayIndex(name, out uint position) && position < s.Length) return s[(int)position].ToString();
                return GetPrimitiveMember(Realm.Current.StringPrototype, s, name);
            case double or int:
                return GetPrimitiveMember(Realm.Current.NumberPrototype, target, name);
            case bool:
                return GetPrimitiveMember(Realm.Current.BooleanPrototype, target, name);
            case null or Undefined:
                throw NotAnObject(target);
            case TypeValue t:
                return ClrMembers.TryGet(null, t.Type, name, out object? staticValue) ? staticValue : Undefined.Value;
            case IDynamicMetaObjectProvider d when staticType is null || !staticType.IsInstanceOfType(target) || !ClrMembers.HasMember(staticType, name, false):
                return DynamicMembers.Get(d, name);
        }
        if (TryGetClr(target, name, staticType, out object? value)) return value;
        if (target is IExpando e) return e.ExpandoProperties.Get(name);
        return Undefined.Value;
    }

    private static object? GetPrimitiveMember(JSObject prototype, object value, string name)
    {
        object? member = prototype.Get(name);
        if (member is not Undefined) return member;
        return TryGetClr(value, name, null, out object? clr) ? clr : Undefined.Value;
    }

    private static bool TryGetClr(object target, string name, Type? staticType, out object? value)
    {
        if (staticType is not null && staticType.IsInstanceOfType(target) && ClrMembers.TryGet(target, staticType, name, out value)) return true;
        return ClrMembers.TryGet(target, target.GetType(), name, out value);
    }

    [MethodImpl(MethodImplOptions.NoInlining)]
    public static object? SetMember(object? target, string name, object? value) => SetMember(target, name, value, null);

    [MethodImpl(MethodImplOptions.NoInlining)]
    public static object? SetMember(object? target, string name, object? value, Type? staticType)
    {
        switch (target)
        {
            case JSObject o:
                o.Put(name, value);
                return value;
            case null or Undefined:
                throw NotAnObject(target);
            case string or double or int or bool:
                return value;
            case TypeValue t:
                if (!ClrMembers.TrySet(null, t.Type, name, value)) throw DynamicMembers.Unsupported(name);
                return value;
            case IDynamicMetaObjectProvider d when staticType is null || !ClrMembers.HasMember(staticType, name, false):
                DynamicMembers.Set(d, name, value);
                return value;
        }
        if (staticType is not null && staticType.IsInstanceOfType(target) && ClrMembers.TrySet(target, staticType, name, value)) return value;
        if (ClrMembers.TrySet(target, target.GetType(), name, value)) return value;
        if (target is IExpando e)
        {
            e.ExpandoProperties.Put(name, value);
            return value;
        }
        throw DynamicMembers.Unsupported(name);
    }

    public static object? GetIndex(object? target, object? key)
    {
        if (target is JSArray array && JSConvert.TryGetArrayIndex(key, out uint index)) return array.GetElement(index);
        if (target is JSObject or string or double or int or bool or null or Undefined or TypeValue or IExpando) return GetMember(target, JSConvert.ToPropertyKey(key));
        if (target is DynamicObject d && d.TryGetIndex(new ScriptGetIndexBinder(), [DynamicMembers.ForDotNet(key)!], out object? dynamicValue)) return DynamicMembers.FromDotNet(d, dynamicValue);
        if (ClrMembers.TryGetIndex(target, key, out object? value)) return value;
        return GetMember(target, JSConvert.ToPropertyKey(key));
    }

    /// <summary>o[n] with a numeric index: arrays without boxing the index.</summary>
    public static object? GetIndex(object? target, double index)
    {
        if (target is JSArray array && index >= 0 && index < uint.MaxValue && index == (uint)index) return array.GetElement((uint)index);
        if (target is string s && index >= 0 && index < s.Length && index == (int)index) return s[(int)index].ToString();
        return GetIndex(target, Boxes.Number(index));
    }

    public static object? SetIndex(object? target, double index, object? value)
    {
        if (target is JSArray array && index >= 0 && index < uint.MaxValue && index == (uint)index)
        {
            array.SetElement((uint)index, value);
            return value;
        }
        return SetIndex(target, Boxes.Number(index), value);
    }

    public static object? SetIndex(object? target, object? key, object? value)
    {
        if (target is JSArray array && JSConvert.TryGetArrayIndex(key, out uint index))
        {
            array.SetElement(index, value);
            return value;
        }
        if (target is JSObject or string or double or int or bool or null or Undefined or TypeValue or IExpando) return SetMember(target, JSConvert.ToPropertyKey(key), value);
        if (target is DynamicObject d && d.TrySetIndex(new ScriptSetIndexBinder(), [DynamicMembers.ForDotNet(key)!], DynamicMembers.ForDotNet(d, value))) return value;
        if (ClrMembers.TrySetIndex(target, key, value)) return value;
        return SetMember(target, JSConvert.ToPropertyKey(key), value);
    }

    /// <summary>
    /// <c>o[i, j]</c>: an element of a multi-dimensional array at those indices (within its own bounds), or a host
    /// object's default member called with them; on anything else the comma's last key, as in <c>o[(i, j)]</c>.
    /// </summary>
    public static object? GetIndices(object? target, object?[] keys)
    {
        if (target is Array { Rank: > 1 } array && array.Rank == keys.Length) return array.GetValue(ElementIndices(keys));
        if (target is DynamicObject d && AutomationValues.IsHostObject(d) && d.TryGetIndex(new ScriptGetIndexBinder(keys.Length), DynamicMembers.ForDotNet(d, keys)!, out object? value)) return DynamicMembers.FromDotNet(d, value);
        return GetIndex(target, keys[^1]);
    }

    public static object? SetIndices(object? target, object?[] keys, object? value)
    {
        if (target is Array { Rank: > 1 } array && array.Rank == keys.Length)
        {
            array.SetValue(ClrConversion.To(value, array.GetType().GetElementType()!), ElementIndices(keys));
            return value;
        }
        if (target is DynamicObject d && AutomationValues.IsHostObject(d) && d.TrySetIndex(new ScriptSetIndexBinder(keys.Length), DynamicMembers.ForDotNet(d, keys)!, DynamicMembers.ForDotNet(d, value))) return value;
        return SetIndex(target, keys[^1], value);
    }

    private static int[] ElementIndices(object?[] keys) => Array.ConvertAll(keys, key =>
    {
        double number = JSConvert.ToNumber(key);
        return number == Math.Truncate(number) && number >= int.MinValue && number <= int.MaxValue
            ? (int)number
            : throw Errors.RangeError("'" + JSConvert.ToString(key) + "' is not an index of the array");
    });

    [MethodImpl(MethodImplOptions.NoInlining)]
    public static object? CallMember(object? target, string name, object?[] arguments) => CallMember(target, name, arguments, null);

    [MethodImpl(MethodImplOptions.NoInlining)]
    public static object? CallMember(object? target, string name, object?[] arguments, Type? staticType)
    {
        switch (target)
        {
            case JSObject o:
                object? function = o.Get(name);
                if (function is Undefined && o.StaticMemberFallback is { } fallback && ClrMembers.HasMethod(fallback, name, true)) return ClrMembers.InvokeMethod(null, fallback, name, arguments);
                if (function is Undefined && o is ErrorObject { ClrException: { } caught } && ClrMembers.HasMethod(caught.GetType(), name, false)) return ClrMembers.InvokeMethod(caught, caught.GetType(), name, arguments);
                return CallValue(function, o, arguments, name);
            case null or Undefined:
                throw NotAnObject(target);
            case TypeValue t when ClrMembers.HasMethod(t.Type, name, true):
                return ClrMembers.InvokeMethod(null, t.Type, name, arguments);
            case IDynamicMetaObjectProvider d when staticType is null || !ClrMembers.HasMember(staticType, name, false):
                return DynamicMembers.Invoke(d, name, arguments);
            case string or double or int or bool:
                object? member = GetMember(target, name);
                return CallValue(member, target, arguments, name);
        }
        Type type = staticType is not null && staticType.IsInstanceOfType(target) && ClrMembers.HasMethod(staticType, name, false) ? staticType : target.GetType();
        if (ClrMembers.HasMethod(type, name, false)) return ClrMembers.InvokeMethod(target, type, name, arguments);
        return CallValue(GetMember(target, name, staticType), target, arguments, name);
    }

    public static object? CallIndex(object? target, object? key, object?[] arguments) =>
        target is JSObject o ? CallValue(GetIndex(o, key), o, arguments) : CallMember(target, JSConvert.ToPropertyKey(key), arguments);

    [MethodImpl(MethodImplOptions.NoInlining)]
    public static object? CallValue(object? function, object? thisValue, object?[] arguments) => CallValue(function, thisValue, arguments, null);

    private static object? CallValue(object? function, object? thisValue, object?[] arguments, string? name) => function switch
    {
        JSFunction f => f.Call(thisValue, arguments),
        MethodGroup m => m.Invoke(arguments),
        TypeValue t => ClrConversion.To(arguments.Length > 0 ? arguments[0] : Undefined.Value, t.Type),
        Delegate d => d.DynamicInvoke(ConvertForDelegate(d, arguments)),
        IDynamicMetaObjectProvider d => DynamicMembers.InvokeValue(d, arguments),
        _ => throw Errors.TypeError(name is null ? "Function expected" : "Object doesn't support this property or method: '" + name + "'"),
    };

    private static object?[] ConvertForDelegate(Delegate d, object?[] arguments)
    {
        var parameters = d.Method.GetParameters();
        var result = new object?[parameters.Length];
        for (int i = 0; i < parameters.Length; i++)
        {
            result[i] = ClrConversion.To(i < arguments.Length ? arguments[i] : Undefined.Value, parameters[i].ParameterType);
        }
        return result;
    }

    [MethodImpl(MethodImplOptions.NoInlining)]
    public static object? Construct(object? constructor, object?[] arguments) => constructor switch
    {
        JSFunction f => f.Construct(arguments),
        TypeValue t => ClrMembers.Construct(t.Type, arguments),
        _ => throw Errors.TypeError("Object doesn't support this action"),
    };

    /// <summary><c>new</c> with at most <see cref="JSFunction.MaxFixedArguments"/> arguments, those not passed being undefined.</summary>
    [MethodImpl(MethodImplOptions.NoInlining)]
    public static object? Construct(object? constructor, int count, object? a0, object? a1, object? a2) =>
        JSFunction.FunctionOrNull(constructor) is { } f ? f.Construct(count, a0, a1, a2) : Construct(constructor, Arguments.Of(count, a0, a1, a2));

    public static bool HasClrMember(object target, string name) =>
        target is TypeValue t ? ClrMembers.HasMember(t.Type, name, true) : ClrMembers.HasMember(target.GetType(), name, false);

    /// <summary>o.name++ / o.name-- (postfix when <paramref name="postfix"/>).</summary>
    public static double IncrementMember(object? target, string name, double delta, bool postfix)
    {
        double old = JSConvert.ToNumber(GetMember(target, name));
        SetMember(target, name, Boxes.Number(old + delta));
        return postfix ? old : old + delta;
    }

    /// <summary>o[key]++ / o[key]-- (postfix when <paramref name="postfix"/>).</summary>
    public static double IncrementIndex(object? target, object? key, double delta, bool postfix)
    {
        object checkedKey = References.KeyOn(target, key);
        double old = JSConvert.ToNumber(GetIndex(target, checkedKey));
        SetIndex(target, checkedKey, Boxes.Number(old + delta));
        return postfix ? old : old + delta;
    }

    internal static JScriptException NotAnObject(object? target) =>
        Errors.TypeError("'" + JSConvert.ToString(target) + "' is null or not an object");
}

internal sealed class ScriptGetIndexBinder : GetIndexBinder
{
    public ScriptGetIndexBinder(int count = 1)
        : base(new CallInfo(count))
    {
    }

    public override DynamicMetaObject FallbackGetIndex(DynamicMetaObject target, DynamicMetaObject[] indexes, DynamicMetaObject? errorSuggestion) =>
        errorSuggestion ?? new DynamicMetaObject(DynamicMembers.ThrowUnsupported("[]", ReturnType), BindingRestrictions.GetTypeRestriction(target.Expression, target.LimitType));
}

internal sealed class ScriptSetIndexBinder : SetIndexBinder
{
    public ScriptSetIndexBinder(int count = 1)
        : base(new CallInfo(count))
    {
    }

    public override DynamicMetaObject FallbackSetIndex(DynamicMetaObject target, DynamicMetaObject[] indexes, DynamicMetaObject value, DynamicMetaObject? errorSuggestion) =>
        errorSuggestion ?? new DynamicMetaObject(DynamicMembers.ThrowUnsupported("[]", ReturnType), BindingRestrictions.GetTypeRestriction(target.Expression, target.LimitType));
}

using System.Runtime.CompilerServices;

namespace Ambrel.JScript.Runtime;

/// <summary>A JScript object: ordered properties and a prototype.</summary>
public class JSObject
{
    private PropertyMap _properties;

    public JSObject()
        : this(Realm.Current.ObjectPrototype)
    {
    }

    public JSObject(JSObject? prototype)
    {
        Prototype = prototype;
        _properties = new PropertyMap(RootShape, 0);
    }

    /// <summary>A plain object (of this class itself) with room for <paramref name="capacity"/> properties.</summary>
    internal JSObject(JSObject? prototype, int capacity)
    {
        Prototype = prototype;
        _properties = new PropertyMap(Shape.Empty, capacity);
    }

    public JSObject? Prototype { get; set; }

    public virtual string ClassName => "Object";

    /// <summary>A .NET type whose static members show through when this object lacks a member (String.Format).</summary>
    public virtual Type? StaticMemberFallback => null;

    protected ref PropertyMap Properties => ref _properties;

    /// <summary>The shape of the class's objects without properties: an exotic one when the class finds some own properties other than through the property map.</summary>
    private protected virtual Shape RootShape => Shape.Empty;

    internal Shape? Shape => _properties.Shape;

    /// <summary>The value as an object; a plain object, the most common, without a walk of the class hierarchy.</summary>
    [MethodImpl(MethodImplOptions.AggressiveInlining)]
    internal static JSObject? ObjectOrNull(object? value) =>
        value is not null && value.GetType() == typeof(JSObject) ? Unsafe.As<JSObject>(value) : value as JSObject;

    internal object? SlotValue(int slot) => _properties.GetSlot(slot);

    internal void SetSlot(Shape seen, int slot, object? value) => _properties.SetSlot(seen, slot, value);

    internal void AppendSlot(Shape seen, Shape next, object? value) => _properties.Append(seen, next, value);

    /// <summary>Makes the object one of its realm's built-ins, which threads of the domain may change at once.</summary>
    internal void ShareAcrossThreads() => _properties.Share();

    internal int PropertyCount => _properties.Count;

    public virtual bool TryGetOwn(string key, out object? value)
    {
        return _properties.TryGet(key, out value);
    }

    public object? Get(string key)
    {
        for (JSObject? o = this; o is not null; o = o.Prototype)
        {
            if (o.TryGetOwn(key, out object? value)) return value;
        }
        return Undefined.Value;
    }

    public virtual void Put(string key, object? value)
    {
        if (IsReadOnlyInChain(key)) return;
        Properties.Set(key, value);
    }

    private bool IsReadOnlyInChain(string key)
    {
        if (!ChainHasReadOnly()) return false;
        for (JSObject? o = this; o is not null; o = o.Prototype)
        {
            if (o._properties.TryGetFlags(key, out var flags))
            {
                return (flags & PropertyFlags.ReadOnly) != 0;
            }
        }
        return false;
    }

    private bool ChainHasReadOnly() => ChainHasReadOnly(this);

    internal static bool ChainHasReadOnly(JSObject? start)
    {
        for (JSObject? o = start; o is not null; o = o.Prototype)
        {
            if (o._properties.HasReadOnly) return true;
        }
        return false;
    }

    /// <summary>Sets an own property without consulting the prototypes (object literals).</summary>
    internal void DefineOwn(string key, object? value) => Properties.Set(key, value);

    /// <summary>Defines a property with attributes (used for built-ins).</summary>
    public void Define(string key, object? value, PropertyFlags flags = PropertyFlags.DontEnum) =>
        Properties.Define(key, value, flags);

    public virtual bool HasOwn(string key) => _properties.ContainsKey(key);

    public bool HasProperty(string key)
    {
        for (JSObject? o = this; o is not null; o = o.Prototype)
        {
            if (o.HasOwn(key)) return true;
        }
        return false;
    }

    public virtual bool Delete(string key) => _properties.Remove(key);

    public virtual bool IsEnumerable(string key) =>
        _properties.TryGetFlags(key, out var flags) && (flags & PropertyFlags.DontEnum) == 0;

    /// <summary>Own enumerable keys in insertion order.</summary>
    public virtual IEnumerable<string> OwnKeys() =>
        _properties.Keys(enumerableOnly: true);

    public IEnumerable<string> OwnKeysIncludingHidden() =>
        _properties.Keys(enumerableOnly: false);

    /// <summary>Enumerable keys of the object and its prototypes, for for-in.</summary>
    public List<string> EnumerableKeys()
    {
        var seen = new HashSet<string>(StringComparer.Ordinal);
        var keys = new List<string>();
        for (JSObject? o = this; o is not null; o = o.Prototype)
        {
            foreach (string key in o.OwnKeys())
            {
                if (seen.Add(key)) keys.Add(key);
            }
        }
        return keys;
    }

    public virtual object? DefaultValue(PreferredType hint)
    {
        bool stringFirst = hint == PreferredType.String || (hint == PreferredType.None && this is DateObject);
        string first = stringFirst ? "toString" : "valueOf";
        string second = stringFirst ? "valueOf" : "toString";
        if (TryCallForPrimitive(first, out object? result) || TryCallForPrimitive(second, out result)) return result;
        throw Errors.TypeError("Cannot convert object to primitive value");
    }

    /// <summary>The script's string for the object, so .NET code that prints it shows what a script would.</summary>
    public override string ToString()
    {
        try
        {
            return JSConvert.ToString(this);
        }
        catch (JScriptException)
        {
            return "[object " + ClassName + "]";
        }
    }

    private bool TryCallForPrimitive(string name, out object? result)
    {
        if (Get(name) is JSFunction f)
        {
            result = f.Call(this, []);
            if (result is not JSObject) return true;
        }
        result = null;
        return false;
    }
}

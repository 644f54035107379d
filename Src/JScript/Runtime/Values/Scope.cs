namespace Ambrel.JScript.Runtime;

/// <summary>
/// The chain of objects that code reached by eval or inside with looks names up in at run time: variable objects of
/// functions and with objects, innermost first, and the realm's global object after the last.
/// </summary>
public sealed class Scope
{
    private readonly JSObject _names;
    private readonly Scope? _parent;
    private readonly bool _isWith;

    public Scope(JSObject names, Scope? parent, bool isWith = false)
    {
        _names = names;
        _parent = parent;
        _isWith = isWith;
    }

    /// <summary>The scope of code at the top level: the global object alone.</summary>
    public static Scope Global => new(Realm.Current.Global, null);

    /// <summary>A with statement's scope: the object's properties before the names of <paramref name="parent"/>.</summary>
    public static Scope With(object? target, Scope? parent) => new(JSConvert.ToObject(target), parent, isWith: true);

    /// <summary>The object that holds the name; the global object when none does (an assignment then makes a global).</summary>
    public JSObject Base(string name) => Find(name)?.Holder ?? Realm.Current.Global;

    /// <summary>The value of the name; a ReferenceError when no object of the chain has it.</summary>
    public object? Get(string name) =>
        Find(name) is { } found ? found.Holder.Get(name) : throw Undefined(name);

    public string TypeOf(string name) => Operators.TypeOf(Find(name) is { } found ? found.Holder.Get(name) : Runtime.Undefined.Value);

    /// <summary>A call of the function the name holds: a with object is its receiver, otherwise the global object.</summary>
    public object? Call(string name, object?[] arguments)
    {
        var (holder, isWith) = Find(name) ?? throw Undefined(name);
        return Members.CallValue(holder.Get(name), isWith ? holder : Realm.Current.Global, arguments);
    }

    /// <summary>A var of eval code: a property of the innermost variable object, undefined unless it is there already.</summary>
    public void Declare(string name)
    {
        var variables = Variables;
        if (!variables.HasOwn(name)) variables.Put(name, Runtime.Undefined.Value);
    }

    /// <summary>A function declared by eval code, in the innermost variable object.</summary>
    public void DeclareFunction(string name, object? function) => Variables.Put(name, function);

    private JSObject Variables
    {
        get
        {
            for (Scope? s = this; s is not null; s = s._parent)
            {
                if (!s._isWith) return s._names;
            }
            return Realm.Current.Global;
        }
    }

    private (JSObject Holder, bool IsWith)? Find(string name)
    {
        for (Scope? s = this; s is not null; s = s._parent)
        {
            if (s._names.HasProperty(name)) return (s._names, s._isWith);
        }
        var global = Realm.Current.Global;
        return global.HasProperty(name) ? (global, false) : null;
    }

    private static JScriptException Undefined(string name) => Errors.ReferenceError("'" + name + "' is undefined");
}

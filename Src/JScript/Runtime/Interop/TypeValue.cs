namespace Ambrel.JScript.Runtime;

/// <summary>A .NET type used as a value: its static members, <c>new</c> and <c>instanceof</c>.</summary>
public sealed class TypeValue
{
    private static readonly System.Runtime.CompilerServices.ConditionalWeakTable<Type, TypeValue> Cache = new();

    private TypeValue(Type type)
    {
        Type = type;
    }

    public Type Type { get; }

    public static TypeValue Of(Type type) => Cache.GetValue(type, t => new TypeValue(t));

    public override string ToString() => Type.FullName ?? Type.Name;
}

/// <summary>Methods of one name bound to a target, used as a value.</summary>
public sealed class MethodGroup
{
    public MethodGroup(object? target, Type type, string name)
    {
        Target = target;
        Type = type;
        Name = name;
    }

    public object? Target { get; }

    public Type Type { get; }

    public string Name { get; }

    public object? Invoke(object?[] arguments) => ClrMembers.InvokeMethod(Target, Type, Name, arguments);

    public override string ToString() => "function " + Name + "() {\n    [native code]\n}";
}

/// <summary>Implemented by expando classes: instances that also take properties at run time.</summary>
public interface IExpando
{
    JSObject ExpandoProperties { get; }
}

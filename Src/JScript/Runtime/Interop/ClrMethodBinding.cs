using System.Dynamic;
using System.Reflection;
using System.Runtime.ExceptionServices;

namespace Ambrel.JScript.Runtime;

/// <summary>
/// The .NET instance method an untyped <c>o.name(args)</c> chose for the receiver's type and its arguments, with an
/// invoker made once. A member site keeps it and calls it directly while the receiver's type and the arguments'
/// kinds stay the same: the choice of the overload depends on nothing else (each value's type; for a number whether
/// it is integral, for a string whether it is one character).
/// </summary>
internal sealed class ClrMethodBinding
{
    private readonly Type _receiver;
    private readonly Type?[] _argumentTypes;
    private readonly bool[] _argumentFlags;
    private readonly ParameterInfo[] _parameters;
    private readonly bool _expanded;
    private readonly MethodInvoker _invoker;

    private ClrMethodBinding(Type receiver, object?[] arguments, OverloadResolver.Candidate method, bool expanded)
    {
        _receiver = receiver;
        _argumentTypes = Array.ConvertAll(arguments, a => a?.GetType());
        _argumentFlags = Array.ConvertAll(arguments, Flag);
        _parameters = method.Parameters;
        _expanded = expanded;
        _invoker = MethodInvoker.Create(method.Method);
    }

    /// <summary>
    /// The binding of a call on a .NET object that the general path would answer with one of the type's methods; null
    /// for a receiver it treats otherwise (script values, types, dynamic objects) or arguments whose kind says too
    /// little (a caught exception converts as the exception it holds). Throws as that path does when no overload fits.
    /// </summary>
    public static ClrMethodBinding? For(object target, string name, object?[] arguments)
    {
        if (target is JSObject or Undefined or TypeValue or IDynamicMetaObjectProvider or string or double or int or bool) return null;
        if (Array.Exists(arguments, a => a is ErrorObject)) return null;
        Type type = target.GetType();
        var methods = ClrMembers.Methods(type, name, isStatic: false);
        if (methods.Length == 0) return null;
        var (method, expanded) = OverloadResolver.Choose(methods, arguments, name);
        return new ClrMethodBinding(type, arguments, method, expanded);
    }

    public bool Fits(object target, object?[] arguments)
    {
        if (target.GetType() != _receiver || arguments.Length != _argumentTypes.Length) return false;
        for (int i = 0; i < arguments.Length; i++)
        {
            object? argument = arguments[i];
            if (argument?.GetType() != _argumentTypes[i] || Flag(argument) != _argumentFlags[i]) return false;
        }
        return true;
    }

    public object? Invoke(object target, object?[] arguments)
    {
        object?[] converted = OverloadResolver.ConvertArguments(_parameters, arguments, _expanded);
        try
        {
            return _invoker.Invoke(target, converted.AsSpan());
        }
        catch (TargetInvocationException e) when (e.InnerException is { } inner)
        {
            ExceptionDispatchInfo.Throw(inner);
            throw;
        }
    }

    // What the overload scores read of a value besides its type.
    private static bool Flag(object? value) => value switch
    {
        double d => d == Math.Floor(d),
        string s => s.Length == 1,
        _ => JSConvert.IsNumber(value) && JSConvert.ToNumber(value) is var n && n == Math.Floor(n),
    };
}

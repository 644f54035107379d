using System.Linq.Expressions;
using System.Reflection;

namespace Ambrel.JScript.Runtime;

/// <summary>Wraps a JScript function as a .NET delegate of a given type.</summary>
internal static class DelegateAdapter
{
    private static readonly MethodInfo CallMethod = typeof(DelegateAdapter).GetMethod(nameof(Call), BindingFlags.NonPublic | BindingFlags.Static)!;
    private static readonly MethodInfo ConvertMethod = typeof(ClrConversion).GetMethod(nameof(ClrConversion.To), [typeof(object), typeof(Type)])!;

    public static Delegate Create(JSFunction function, Type delegateType)
    {
        MethodInfo invoke = delegateType.GetMethod("Invoke")!;
        var parameters = invoke.GetParameters().Select(p => Expression.Parameter(p.ParameterType, p.Name)).ToArray();
        var arguments = Expression.NewArrayInit(typeof(object), parameters.Select(p => Expression.Convert(p, typeof(object))));
        Expression call = Expression.Call(CallMethod, Expression.Constant(function), arguments);
        Expression body = invoke.ReturnType == typeof(void)
            ? call
            : Expression.Convert(Expression.Call(ConvertMethod, call, Expression.Constant(invoke.ReturnType)), invoke.ReturnType);
        return Expression.Lambda(delegateType, body, parameters).Compile();
    }

    private static object? Call(JSFunction function, object?[] arguments) => function.Call(Undefined.Value, arguments);
}

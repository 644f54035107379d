using System.Collections;
using System.Dynamic;
using System.Linq.Expressions;
using System.Reflection;
using System.Runtime.InteropServices;

namespace Ambrel.Interop;

/// <summary>
/// Base of the generated classes that implement a script's interface over a <see cref="DispatchObject"/>:
/// <c>get_X</c> reads property X, <c>set_X</c> writes it, any other method is called by name. Bound late, it is
/// its target.
/// </summary>
internal abstract class TypedProxy : IAutomationObject, IDynamicMetaObjectProvider
{
    protected TypedProxy(DispatchObject target) => Target = target;

    public DispatchObject Target { get; }

    ComReference IAutomationObject.Reference => ((IAutomationObject)Target).Reference;

    DynamicMetaObject IDynamicMetaObjectProvider.GetMetaObject(Expression parameter) => new ProxyMetaObject(parameter, this);

    /// <summary>Called by every generated interface method with its interface method and arguments.</summary>
    protected object? Invoke(MethodInfo method, object?[] arguments)
    {
        object? result = Forward(method, arguments);
        return ReturnValueConverter.Convert(result, method);
    }

    private object? Forward(MethodInfo method, object?[] arguments)
    {
        string name = method.Name;
        if (method.IsSpecialName && name.StartsWith("get_", StringComparison.Ordinal))
            return Target.GetProperty(name[4..], arguments);
        if (method.IsSpecialName && name.StartsWith("set_", StringComparison.Ordinal))
        {
            Target.SetProperty(name[4..], arguments[..^1], arguments[^1]);
            return null;
        }
        if (method.IsSpecialName && (name.StartsWith("add_", StringComparison.Ordinal) || name.StartsWith("remove_", StringComparison.Ordinal)))
            throw new NotSupportedException($"Events of {method.DeclaringType} cannot be used on an automation object.");
        if (IsNewEnum(method))
            return new TypedItems(Target.GetEnumerator(), ItemInterface());
        return Target.CallMethod(name, arguments);
    }

    /// <summary>IEnumerable.GetEnumerator, or a GetEnumerator with the DISPID of _NewEnum: the collection's enumerator.</summary>
    private static bool IsNewEnum(MethodInfo method) =>
        method.ReturnType == typeof(IEnumerator) && method.GetParameters().Length == 0
        && (method.Name == nameof(IEnumerable.GetEnumerator) || method.GetCustomAttribute<DispIdAttribute>()?.Value == DispatchInterface.DispIdNewEnum);

    /// <summary>The interface the collection's Item member returns, which its enumerated items then implement.</summary>
    private Type? ItemInterface() =>
        GetType().GetInterfaces()
            .SelectMany(implemented => implemented.GetMember("Item"))
            .Select(member => member switch { PropertyInfo property => property.PropertyType, MethodInfo item => item.ReturnType, _ => null })
            .FirstOrDefault(type => type is { IsInterface: true });

    /// <summary>The items of a typed collection, each host object as a proxy of the item interface.</summary>
    private sealed class TypedItems(IEnumerator items, Type? itemInterface) : IEnumerator, IDisposable
    {
        public object? Current => itemInterface != null && items.Current is DispatchObject item
            ? TypedProxyFactory.CreateTypedProxy(itemInterface, item)
            : items.Current;

        public bool MoveNext() => items.MoveNext();

        public void Reset() => items.Reset();

        public void Dispose() => (items as IDisposable)?.Dispose();
    }
}

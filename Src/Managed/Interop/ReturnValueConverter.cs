using System.Globalization;
using System.Reflection;

namespace Ambrel.Interop;

/// <summary>Makes a value returned by an automation object fit the return type of the interface method called.</summary>
internal static class ReturnValueConverter
{
    /// <summary>
    /// VT_EMPTY (null) becomes the type's default; interfaces get a typed proxy; strings, numbers and
    /// other convertible types go through <see cref="System.Convert.ChangeType(object, Type, IFormatProvider)"/>.
    /// </summary>
    public static object? Convert(object? value, MethodInfo method)
    {
        Type returnType = method.ReturnType;
        if (returnType == typeof(void))
            return null;
        if (value == null)
            return returnType.IsValueType && Nullable.GetUnderlyingType(returnType) == null
                ? Activator.CreateInstance(returnType)
                : null;
        Type target = Nullable.GetUnderlyingType(returnType) ?? returnType;
        if (target.IsInstanceOfType(value))
            return value;
        if (target.IsInterface && value is DispatchObject dispatchObject)
            return TypedProxyFactory.CreateTypedProxy(target, dispatchObject);
        try
        {
            if (target.IsEnum)
                return Enum.ToObject(target, System.Convert.ChangeType(value, Enum.GetUnderlyingType(target), CultureInfo.InvariantCulture));
            if (value is IConvertible && typeof(IConvertible).IsAssignableFrom(target))
                return System.Convert.ChangeType(value, target, CultureInfo.InvariantCulture);
        }
        catch (Exception e) when (e is InvalidCastException or FormatException or OverflowException)
        {
            throw Mismatch(value, method, e);
        }
        throw Mismatch(value, method, null);
    }

    private static InvalidCastException Mismatch(object value, MethodInfo method, Exception? inner) =>
        new($"{method.DeclaringType}.{method.Name} of the automation object returned {value.GetType()}, " +
            $"which does not convert to {method.ReturnType}.", inner);
}

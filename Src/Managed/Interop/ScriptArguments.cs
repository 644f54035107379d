using System.Dynamic;
using System.Reflection;
using System.Runtime.CompilerServices;

namespace Ambrel.Interop;

/// <summary>Turns the host's VARIANT arguments into the arguments of a script's entry method.</summary>
public static unsafe class ScriptArguments
{
    /// <summary>
    /// Converts <paramref name="count"/> VARIANTs read in place (nothing is freed, no reference is added
    /// except by a new wrapper). A VT_DISPATCH for an interface parameter becomes a typed proxy. A count that
    /// differs from the parameters is left for the method call to reject.
    /// </summary>
    public static object?[] ToArguments(IntPtr variants, int count, ParameterInfo[] parameters, ComObjectCache cache)
    {
        ArgumentOutOfRangeException.ThrowIfNegative(count);
        ArgumentNullException.ThrowIfNull(parameters);
        var arguments = new object?[count];
        ReadInto(arguments, variants, [.. parameters.Select(ParameterType)], cache);
        return arguments;
    }

    /// <summary>
    /// Converts as many VARIANTs as <paramref name="arguments"/> holds into it, for parameters of
    /// <paramref name="parameterTypes"/> (a by-reference parameter by its element type).
    /// </summary>
    [MethodImpl(MethodImplOptions.AggressiveOptimization)]
    public static void ReadInto(object?[] arguments, IntPtr variants, Type[] parameterTypes, ComObjectCache cache)
    {
        ArgumentNullException.ThrowIfNull(arguments);
        ArgumentNullException.ThrowIfNull(parameterTypes);
        ArgumentNullException.ThrowIfNull(cache);
        if (variants == IntPtr.Zero && arguments.Length > 0)
            throw new ArgumentNullException(nameof(variants));

        for (int index = 0; index < arguments.Length; index++)
        {
            Type? parameterType = index < parameterTypes.Length ? parameterTypes[index] : null;
            arguments[index] = ToArgument((NativeVariant*)variants + index, parameterType, cache);
        }
    }

    private static object? ToArgument(NativeVariant* variant, Type? parameterType, ComObjectCache cache)
    {
        if (variant->VarType == VarType.Dispatch)
            return ToAutomationArgument(cache.GetObjectForIUnknown((IntPtr)variant->Value), parameterType);
        NativeVariant copy = *variant;
        object? value = VariantConverter.ToObject(&copy, cache);
        return parameterType == null ? value : PrimitiveWidening.Fit(value, parameterType);
    }

    private static object? ToAutomationArgument(object? wrapper, Type? parameterType)
    {
        bool wantsTypedProxy = parameterType is { IsInterface: true }
            && parameterType != typeof(IDynamicMetaObjectProvider)
            && !parameterType.IsInstanceOfType(wrapper);
        return wantsTypedProxy && wrapper is DispatchObject dispatchObject
            ? TypedProxyFactory.CreateTypedProxy(parameterType!, dispatchObject)
            : wrapper;
    }

    private static Type ParameterType(ParameterInfo parameter) =>
        parameter.ParameterType.IsByRef ? parameter.ParameterType.GetElementType()! : parameter.ParameterType;
}

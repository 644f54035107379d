using System.Reflection;
using System.Runtime.CompilerServices;

namespace Ambrel.Interop;

/// <summary>
/// Implements script-declared interfaces over automation objects. The proxy classes are emitted into a
/// collectible dynamic assembly per interface-defining assembly (DispatchProxy cannot implement interfaces
/// of a collectible load context), so a script's load context can still unload.
/// </summary>
public static class TypedProxyFactory
{
    private static readonly ConditionalWeakTable<Assembly, ProxyModule> Modules = new();

    /// <summary>An object implementing <paramref name="interfaceType"/> by calling <paramref name="target"/> by member name.</summary>
    public static object CreateTypedProxy(Type interfaceType, DispatchObject target)
    {
        ArgumentNullException.ThrowIfNull(interfaceType);
        ArgumentNullException.ThrowIfNull(target);
        if (!interfaceType.IsInterface || interfaceType.ContainsGenericParameters)
            throw new ArgumentException($"{interfaceType} is not a closed interface type.", nameof(interfaceType));
        ProxyModule module = Modules.GetValue(interfaceType.Assembly, static assembly => new ProxyModule(assembly));
        return module.CreateProxy(interfaceType, target);
    }
}

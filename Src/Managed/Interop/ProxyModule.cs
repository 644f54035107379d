using System.Reflection;
using System.Reflection.Emit;

namespace Ambrel.Interop;

/// <summary>
/// A collectible dynamic assembly holding the proxy classes for the interfaces of one assembly. It may see
/// non-public interfaces and members through IgnoresAccessChecksToAttribute.
/// </summary>
internal sealed class ProxyModule
{
    private readonly AssemblyBuilder assembly;
    private readonly ModuleBuilder module;
    private readonly ConstructorInfo ignoresAccessChecksTo;
    private readonly HashSet<string> accessibleAssemblies = [];
    private readonly Dictionary<Type, ConstructorInfo> constructors = [];

    public ProxyModule(Assembly interfaceAssembly)
    {
        string name = $"Ambrel.AutomationProxies.{interfaceAssembly.GetName().Name}";
        assembly = AssemblyBuilder.DefineDynamicAssembly(new AssemblyName(name), AssemblyBuilderAccess.RunAndCollect);
        module = assembly.DefineDynamicModule(name);
        ignoresAccessChecksTo = DefineIgnoresAccessChecksToAttribute(module);
        GrantAccessTo(typeof(TypedProxy).Assembly);
    }

    public object CreateProxy(Type interfaceType, DispatchObject target)
    {
        ConstructorInfo constructor;
        lock (constructors)
        {
            if (!constructors.TryGetValue(interfaceType, out constructor!))
            {
                GrantAccessToSignatures(interfaceType);
                constructor = ProxyTypeBuilder.Build(module, $"Proxy{constructors.Count}", interfaceType);
                constructors.Add(interfaceType, constructor);
            }
        }
        return constructor.Invoke([target]);
    }

    private void GrantAccessToSignatures(Type interfaceType)
    {
        foreach (Type implemented in ProxyTypeBuilder.ImplementedInterfaces(interfaceType))
        {
            GrantAccessTo(implemented.Assembly);
            foreach (MethodInfo method in implemented.GetMethods())
                foreach (Type used in method.GetParameters().Select(p => p.ParameterType).Append(method.ReturnType).SelectMany(TypesIn))
                    GrantAccessTo(used.Assembly);
        }
    }

    /// <summary>A type with its element and generic argument types.</summary>
    private static IEnumerable<Type> TypesIn(Type type) =>
        type.HasElementType
            ? TypesIn(type.GetElementType()!)
            : type.GetGenericArguments().SelectMany(TypesIn).Prepend(type);

    private void GrantAccessTo(Assembly target)
    {
        string? name = target.GetName().Name;
        if (name != null && accessibleAssemblies.Add(name))
            assembly.SetCustomAttribute(new CustomAttributeBuilder(ignoresAccessChecksTo, [name]));
    }

    /// <summary>The runtime honours this attribute by name in whatever assembly defines it.</summary>
    private static ConstructorInfo DefineIgnoresAccessChecksToAttribute(ModuleBuilder module)
    {
        TypeBuilder type = module.DefineType("System.Runtime.CompilerServices.IgnoresAccessChecksToAttribute",
            TypeAttributes.Public | TypeAttributes.Sealed | TypeAttributes.Class, typeof(Attribute));
        ConstructorBuilder constructor = type.DefineConstructor(MethodAttributes.Public, CallingConventions.Standard, [typeof(string)]);
        ILGenerator il = constructor.GetILGenerator();
        il.Emit(OpCodes.Ldarg_0);
        il.Emit(OpCodes.Call, typeof(Attribute).GetConstructor(BindingFlags.NonPublic | BindingFlags.Instance, Type.EmptyTypes)!);
        il.Emit(OpCodes.Ret);
        return type.CreateType().GetConstructor([typeof(string)])!;
    }
}

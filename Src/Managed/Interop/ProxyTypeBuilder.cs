using System.Reflection;
using System.Reflection.Emit;

namespace Ambrel.Interop;

/// <summary>
/// Emits a <see cref="TypedProxy"/> subclass implementing an interface: every abstract method boxes its
/// arguments and calls <c>TypedProxy.Invoke</c> with its <see cref="MethodInfo"/>.
/// </summary>
internal static class ProxyTypeBuilder
{
    private const string MethodsFieldName = "methods";
    private static readonly ConstructorInfo BaseConstructor =
        typeof(TypedProxy).GetConstructor(BindingFlags.NonPublic | BindingFlags.Instance, [typeof(DispatchObject)])!;
    private static readonly MethodInfo InvokeMethod =
        typeof(TypedProxy).GetMethod("Invoke", BindingFlags.NonPublic | BindingFlags.Instance)!;

    public static IEnumerable<Type> ImplementedInterfaces(Type interfaceType) => interfaceType.GetInterfaces().Prepend(interfaceType);

    /// <summary>Builds the proxy class and returns its constructor taking the target.</summary>
    public static ConstructorInfo Build(ModuleBuilder module, string typeName, Type interfaceType)
    {
        MethodInfo[] methods = MethodsToForward(interfaceType);
        TypeBuilder type = module.DefineType(typeName, TypeAttributes.NotPublic | TypeAttributes.Sealed | TypeAttributes.Class, typeof(TypedProxy));
        foreach (Type implemented in ImplementedInterfaces(interfaceType))
            type.AddInterfaceImplementation(implemented);
        FieldBuilder methodsField = type.DefineField(MethodsFieldName, typeof(MethodInfo[]), FieldAttributes.Private | FieldAttributes.Static);
        DefineConstructor(type);
        for (int index = 0; index < methods.Length; index++)
            DefineForwarder(type, methodsField, methods[index], index);

        Type created = type.CreateType();
        created.GetField(MethodsFieldName, BindingFlags.NonPublic | BindingFlags.Static)!.SetValue(null, methods);
        return created.GetConstructor([typeof(DispatchObject)])!;
    }

    private static MethodInfo[] MethodsToForward(Type interfaceType)
    {
        const BindingFlags declared = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance | BindingFlags.Static | BindingFlags.DeclaredOnly;
        var methods = ImplementedInterfaces(interfaceType)
            .SelectMany(implemented => implemented.GetMethods(declared))
            .Where(method => method.IsAbstract)
            .ToArray();
        foreach (MethodInfo method in methods)
            if (!CanForward(method))
                throw new NotSupportedException(
                    $"{method.DeclaringType}.{method.Name} cannot be called on an automation object: " +
                    "static, generic, by-reference and pointer members are not supported.");
        return methods;
    }

    private static bool CanForward(MethodInfo method) =>
        !method.IsStatic && !method.IsGenericMethodDefinition && IsBoxable(method.ReturnType)
        && method.GetParameters().All(parameter => IsBoxable(parameter.ParameterType));

    private static bool IsBoxable(Type type) => !type.IsByRef && !type.IsPointer && !type.IsByRefLike;

    private static void DefineConstructor(TypeBuilder type)
    {
        ConstructorBuilder constructor = type.DefineConstructor(MethodAttributes.Public, CallingConventions.HasThis, [typeof(DispatchObject)]);
        ILGenerator il = constructor.GetILGenerator();
        il.Emit(OpCodes.Ldarg_0);
        il.Emit(OpCodes.Ldarg_1);
        il.Emit(OpCodes.Call, BaseConstructor);
        il.Emit(OpCodes.Ret);
    }

    /// <summary><c>return (T)Invoke(methods[index], new object[] { arg0, ... });</c></summary>
    private static void DefineForwarder(TypeBuilder type, FieldInfo methodsField, MethodInfo method, int index)
    {
        Type[] parameterTypes = method.GetParameters().Select(parameter => parameter.ParameterType).ToArray();
        MethodBuilder forwarder = type.DefineMethod($"{method.DeclaringType}.{method.Name}",
            MethodAttributes.Private | MethodAttributes.Virtual | MethodAttributes.Final | MethodAttributes.HideBySig | MethodAttributes.NewSlot,
            CallingConventions.HasThis, method.ReturnType, parameterTypes);
        ILGenerator il = forwarder.GetILGenerator();
        il.Emit(OpCodes.Ldarg_0);
        il.Emit(OpCodes.Ldsfld, methodsField);
        il.Emit(OpCodes.Ldc_I4, index);
        il.Emit(OpCodes.Ldelem_Ref);
        il.Emit(OpCodes.Ldc_I4, parameterTypes.Length);
        il.Emit(OpCodes.Newarr, typeof(object));
        for (int position = 0; position < parameterTypes.Length; position++)
        {
            il.Emit(OpCodes.Dup);
            il.Emit(OpCodes.Ldc_I4, position);
            il.Emit(OpCodes.Ldarg, (short)(position + 1));
            if (parameterTypes[position].IsValueType)
                il.Emit(OpCodes.Box, parameterTypes[position]);
            il.Emit(OpCodes.Stelem_Ref);
        }
        il.Emit(OpCodes.Call, InvokeMethod);
        if (method.ReturnType == typeof(void))
            il.Emit(OpCodes.Pop);
        else
            il.Emit(method.ReturnType.IsValueType ? OpCodes.Unbox_Any : OpCodes.Castclass, method.ReturnType);
        il.Emit(OpCodes.Ret);
        type.DefineMethodOverride(forwarder, method);
    }
}

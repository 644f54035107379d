using System.Reflection;
using System.Reflection.Emit;
using System.Runtime.CompilerServices;
using Ambrel.Interop;

namespace Ambrel.Execution;

// Main.Execute of one assembly. The first call goes through reflection, which costs nothing to set up;
// a later one makes a stub, once: it takes the arguments from an array and tail-calls the method, so the
// script's stack trace holds no frame of ours below it. Both leave the script's exceptions unwrapped.
internal sealed class EntryPoint
{
    private readonly Type[] types;
    private readonly Type[] valueTypes;
    private readonly Slot[] slots;
    private Func<object?[], object?>? call;
    private bool invoked;
    private object?[]? spare;

    public EntryPoint(MethodInfo method)
    {
        if (!method.IsStatic || method.ContainsGenericParameters)
            throw new TargetException($"{method.DeclaringType?.Name}.{method.Name} must be static and not generic to run.");
        if (!ScriptResult.IsRunnable(method.ReturnType))
            throw new TargetException(
                $"{method.DeclaringType?.Name}.{method.Name} returns {method.ReturnType}; to run, it must return {ScriptResult.RunnableTypes}.");
        Method = method;
        Parameters = method.GetParameters();
        types = [.. Parameters.Select(parameter => parameter.ParameterType)];
        bool isJScript = JScriptValues.IsCompiledFromJScript(method.Module.Assembly);
        slots = [.. types.Select(type => new Slot(type, isJScript && type == typeof(object)))];
        valueTypes = [.. slots.Select(slot => slot.Type)];
    }

    public MethodInfo Method { get; }

    public ParameterInfo[] Parameters { get; }

    // A wrong count or type of arguments fails here; the script's own exceptions pass unwrapped.
    // The argument array is reused by the next call that does not overlap this one. Returns what the method did.
    [MethodImpl(MethodImplOptions.AggressiveOptimization)]
    public object? Invoke(IntPtr variants, int count, ComObjectCache cache)
    {
        if (count != Parameters.Length)
            throw new TargetParameterCountException(
                $"{Method.DeclaringType?.Name}.{Method.Name} takes {Parameters.Length} arguments, not {count}.");
        object?[] arguments = Interlocked.Exchange(ref spare, null) ?? new object?[count];
        try
        {
            ScriptArguments.ReadInto(arguments, variants, valueTypes, cache);
            for (int index = 0; index < arguments.Length; index++)
                arguments[index] = slots[index].Fit(arguments[index]);
            return Call(arguments);
        }
        finally
        {
            Array.Clear(arguments);
            spare = arguments;
        }
    }

    // Most assemblies run once: the stub, which the JIT must compile, pays off from the second call on.
    [MethodImpl(MethodImplOptions.AggressiveOptimization)]
    private object? Call(object?[] arguments)
    {
        if (call != null)
            return call(arguments);
        if (!invoked)
        {
            invoked = true;
            return Method.Invoke(null, BindingFlags.DoNotWrapExceptions, binder: null, arguments, culture: null);
        }
        call = CreateCall(Method, types);
        return call(arguments);
    }

    // One parameter's type, taken apart once.
    // An untyped parameter of JScript takes the host's values as JScript reads them.
    private sealed class Slot(Type parameterType, bool takesJScriptValues)
    {
        private readonly Type type = parameterType.IsByRef ? parameterType.GetElementType()! : parameterType;
        private readonly bool byRef = parameterType.IsByRef;

        // The type of the values it takes: the parameter's, or the element type of a by-ref one.
        public Type Type => type;

        private Type Accepted => Nullable.GetUnderlyingType(type) ?? type;

        // What reflection would pass: null is the default of a value type; a by-ref value gets its own box.
        public object? Fit(object? argument)
        {
            if (takesJScriptValues)
                return JScriptValues.FromAutomation(argument);
            if (argument == null)
                return type.IsValueType ? Activator.CreateInstance(type) : null;
            if (argument.GetType() != type && !Accepted.IsInstanceOfType(argument))
                throw new ArgumentException($"Object of type '{argument.GetType()}' cannot be converted to type '{type}'.");
            return byRef && type.IsValueType ? RuntimeHelpers.GetObjectValue(argument) : argument;
        }
    }

    private static Func<object?[], object?> CreateCall(MethodInfo method, Type[] types)
    {
        bool returnsValue = method.ReturnType != typeof(void);
        var stub = new DynamicMethod(method.Name, method.ReturnType, [typeof(object?[])], method.Module, skipVisibility: true);
        ILGenerator il = stub.GetILGenerator();
        for (int index = 0; index < types.Length; index++)
            LoadArgument(il, index, types[index]);
        il.Emit(OpCodes.Tailcall);
        il.Emit(OpCodes.Call, method);
        il.Emit(OpCodes.Ret);
        if (!returnsValue)
        {
            var action = stub.CreateDelegate<Action<object?[]>>();
            return arguments =>
            {
                action(arguments);
                return null;
            };
        }
        Delegate function = stub.CreateDelegate(typeof(Func<,>).MakeGenericType(typeof(object?[]), method.ReturnType));
        return (Func<object?[], object?>)typeof(EntryPoint).GetMethod(nameof(Returning), BindingFlags.NonPublic | BindingFlags.Static)!
            .MakeGenericMethod(method.ReturnType).Invoke(null, [function])!;
    }

    private static Func<object?[], object?> Returning<TResult>(Func<object?[], TResult> function) =>
        arguments => function(arguments);

    private static void LoadArgument(ILGenerator il, int index, Type type)
    {
        il.Emit(OpCodes.Ldarg_0);
        il.Emit(OpCodes.Ldc_I4, index);
        if (!type.IsByRef)
        {
            il.Emit(OpCodes.Ldelem_Ref);
            il.Emit(OpCodes.Unbox_Any, type);
            return;
        }
        Type element = type.GetElementType()!;
        if (element.IsValueType)
        {
            il.Emit(OpCodes.Ldelem_Ref);
            il.Emit(OpCodes.Unbox, element);
        }
        else
        {
            il.Emit(OpCodes.Ldelema, typeof(object));
        }
    }
}

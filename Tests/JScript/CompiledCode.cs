using System.Reflection;
using System.Reflection.Emit;

namespace Ambrel.JScript.Tests;

/// <summary>What a compiled method does, read from its IL: the methods it calls and whether it computes in floating point.</summary>
public static class CompiledCode
{
    private static readonly Dictionary<short, OpCode> OpCodesByValue = typeof(OpCodes)
        .GetFields(BindingFlags.Public | BindingFlags.Static)
        .Select(f => (OpCode)f.GetValue(null)!)
        .ToDictionary(o => o.Value);

    private static readonly HashSet<OpCode> FloatingPoint =
        [OpCodes.Conv_R4, OpCodes.Conv_R8, OpCodes.Conv_R_Un, OpCodes.Ldc_R4, OpCodes.Ldc_R8];

    /// <summary>The methods and constructors the method calls or creates objects with, in order.</summary>
    public static IReadOnlyList<MethodBase> Callees(MethodBase method) =>
        [.. Instructions(method)
            .Where(i => i.OpCode.OperandType == OperandType.InlineMethod)
            .Select(i => method.Module.ResolveMethod(i.Operand, GenericArguments(method.DeclaringType), GenericArguments(method))!)];

    /// <summary>Whether any instruction converts to, or loads, a floating-point number.</summary>
    public static bool UsesFloatingPoint(MethodBase method) => Instructions(method).Any(i => FloatingPoint.Contains(i.OpCode));

    /// <summary>Whether a local or a field anywhere in the assembly's code is of the type.</summary>
    public static bool HoldsValuesOf(Assembly assembly, Type type)
    {
        const BindingFlags Declared = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Static | BindingFlags.Instance | BindingFlags.DeclaredOnly;
        return assembly.GetTypes().Any(t =>
            t.GetFields(Declared).Any(f => f.FieldType == type)
            || t.GetMethods(Declared).Any(m => m.GetMethodBody()?.LocalVariables.Any(l => l.LocalType == type) == true));
    }

    private static Type[]? GenericArguments(Type? type) => type is { IsGenericType: true } ? type.GetGenericArguments() : null;

    private static Type[]? GenericArguments(MethodBase method) => method is MethodInfo { IsGenericMethod: true } ? method.GetGenericArguments() : null;

    private static IEnumerable<(OpCode OpCode, int Operand)> Instructions(MethodBase method)
    {
        byte[] il = method.GetMethodBody()?.GetILAsByteArray() ?? [];
        for (int pos = 0; pos < il.Length;)
        {
            bool twoBytes = il[pos] == 0xFE;
            OpCode opCode = OpCodesByValue[twoBytes ? (short)(0xFE00 | il[pos + 1]) : il[pos]];
            pos += twoBytes ? 2 : 1;
            int size = OperandSize(opCode.OperandType, il, pos);
            int operand = size == 4 ? BitConverter.ToInt32(il, pos) : 0;
            pos += size;
            yield return (opCode, operand);
        }
    }

    private static int OperandSize(OperandType type, byte[] il, int pos) => type switch
    {
        OperandType.InlineNone => 0,
        OperandType.ShortInlineBrTarget or OperandType.ShortInlineI or OperandType.ShortInlineVar => 1,
        OperandType.InlineVar => 2,
        OperandType.InlineI8 or OperandType.InlineR => 8,
        OperandType.InlineSwitch => 4 + 4 * BitConverter.ToInt32(il, pos),
        _ => 4,
    };
}

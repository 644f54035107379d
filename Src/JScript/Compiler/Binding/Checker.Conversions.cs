using Ambrel.JScript.Diagnostics;
using Ambrel.JScript.Syntax;
using Microsoft.CodeAnalysis;

namespace Ambrel.JScript.Binding;

/// <summary>
/// Values stored where a type is declared. JScript converts any value to Object, String, boolean, numbers, char and
/// enumerations; into other types only an instance of them goes, so a value whose static type can never be one is an error.
/// </summary>
public sealed partial class Checker
{
    /// <summary>Calls of script functions and methods, whose arguments are checked once every parameter is bound.</summary>
    private readonly List<(CallExpression Call, FunctionNode Callee)> _directCalls = [];

    private void CheckDirectCallArguments()
    {
        foreach (var (call, callee) in _directCalls)
        {
            for (int i = 0; i < Math.Min(call.Arguments.Count, callee.Parameters.Count); i++)
            {
                var parameter = callee.Parameters[i];
                if (parameter is { TypeAnnotation: not null, IsParamArray: false, Symbol: VariableSymbol declared }) CheckStore(call.Arguments[i], declared.Type);
            }
        }
    }

    private void CheckStore(Expression value, JsType target)
    {
        if (NeverConverts(value.Type, target) || IsNotANumber(value, target))
        {
            _diagnostics.Error(value.Position, Messages.TypeMismatch("'" + value.Type.DisplayName + "' cannot be converted to '" + target.DisplayName + "'"));
        }
    }

    /// <summary>A string literal that reads as no number stored into a number type.</summary>
    private bool IsNotANumber(Expression value, JsType target) =>
        value is StringLiteral literal && double.IsNaN(Runtime.NumberParser.ToNumber(literal.Value))
        && (target.IsNumeric || ClrSymbolOf(target)?.SpecialType is >= SpecialType.System_SByte and <= SpecialType.System_Double and not SpecialType.System_Char);

    private bool NeverConverts(JsType from, JsType to)
    {
        if (from.IsUntyped || to.IsUntyped || from == JsType.Void || to is PrimitiveType) return false;
        if (from is ScriptClassType || to is ScriptClassType) return ScriptTypesNeverMeet(from, to);
        if (ClrSymbolOf(from) is not { } source || ClrSymbolOf(to) is not { } target || ConvertsFromAnything(target)) return false;
        return !_types.Compilation.ClassifyConversion(source, target).Exists;
    }

    private static bool ConvertsFromAnything(ITypeSymbol type)
    {
        if (type is INamedTypeSymbol { OriginalDefinition.SpecialType: SpecialType.System_Nullable_T } nullable) type = nullable.TypeArguments[0];
        return type.TypeKind is TypeKind.Enum or TypeKind.Delegate || type.SpecialType is SpecialType.System_Object or SpecialType.System_String
            or SpecialType.System_Boolean or SpecialType.System_Char or SpecialType.System_Decimal or SpecialType.System_Single
            or (>= SpecialType.System_SByte and <= SpecialType.System_Double);
    }

    /// <summary>
    /// A script class meets another type only along its bases: a class value is a class below it, and a .NET
    /// value is a script class only if the class derives from the value's type. Interfaces and enumerations may meet anything.
    /// </summary>
    private bool ScriptTypesNeverMeet(JsType from, JsType to)
    {
        if (IsOpen(from) || IsOpen(to)) return false;
        return (from, to) switch
        {
            (ScriptClassType f, ScriptClassType t) => !Derives(f.Class, t) && !Derives(t.Class, from),
            (ScriptClassType f, _) => ClrSymbolOf(to) is { } target && !ConvertsFromAnything(target) && !Derives(f.Class, to),
            (_, ScriptClassType t) => ClrSymbolOf(from) is not null && !Derives(t.Class, from),
            _ => false,
        };
    }

    private bool IsOpen(JsType type) => type switch
    {
        ScriptClassType { Class: var c } => c.IsInterface || c.IsEnum,
        ClrType { Symbol.TypeKind: TypeKind.Interface } => true,
        _ => false,
    };

    /// <summary>Whether the class or one of its bases is the type, or has a .NET base that is the type or below it.</summary>
    private bool Derives(ScriptClass scriptClass, JsType type)
    {
        var target = ClrSymbolOf(type);
        if (target is { SpecialType: SpecialType.System_Object }) return true;
        for (ScriptClass? c = scriptClass; c is not null; c = c.BaseClass)
        {
            if (type is ScriptClassType { Class: var same } && same == c) return true;
            if (c.BaseType is ClrType b && target is not null && _types.IsImplicitlyConvertible(b.Symbol, target)) return true;
        }
        return false;
    }
}

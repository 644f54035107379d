using Ambrel.JScript.Diagnostics;
using Ambrel.JScript.Syntax;
using Microsoft.CodeAnalysis;

namespace Ambrel.JScript.Binding;

/// <summary>Members of .NET types with a known static type: bound at compile time where the choice is clear.</summary>
public sealed partial class Checker
{
    private const string DynamicProviderName = "System.Dynamic.IDynamicMetaObjectProvider";

    private static bool IsDynamicProvider(ITypeSymbol type) =>
        type.ToDisplayString() == DynamicProviderName || type.AllInterfaces.Any(i => i.ToDisplayString() == DynamicProviderName);

    /// <summary>Public members of a name on a type, its bases and (for interfaces) its interfaces and object.</summary>
    private List<ISymbol> ClrMembers(ITypeSymbol type, string name, bool isStatic)
    {
        var types = new List<ITypeSymbol>();
        for (ITypeSymbol? t = type; t is not null; t = t.BaseType) types.Add(t);
        if (!isStatic)
        {
            types.AddRange(type.AllInterfaces);
            types.Add(_types.Special(SpecialType.System_Object));
        }
        return types.SelectMany(t => t.GetMembers(name))
            .Where(m => m.DeclaredAccessibility == Accessibility.Public && m.IsStatic == isStatic)
            .ToList();
    }

    private void BindClrMember(MemberExpression m, ClrType type, bool isStatic)
    {
        if (IsDynamicProvider(type.Symbol)) return;
        var members = ClrMembers(type.Symbol, m.Name, isStatic);
        if (members.Count == 0)
        {
            _diagnostics.Error(m.NamePosition, Messages.MemberNotFound(m.Name, type.DisplayName));
            return;
        }
        var value = members.FirstOrDefault(s => s is IPropertySymbol { IsIndexer: false } or IFieldSymbol);
        if (value is not null && members.All(s => s is not IMethodSymbol))
        {
            var valueType = value is IPropertySymbol p ? p.Type : ((IFieldSymbol)value).Type;
            m.Symbol = new ClrMemberSymbol(value, FromClr(valueType));
        }
    }

    /// <summary>
    /// Chooses the overload whose parameters take the arguments' static types best; none if unclear, or when an
    /// untyped argument could pick among overloads by its type at run time.
    /// </summary>
    private void BindClrCall(CallExpression call, MemberExpression m, ClrType type, bool isStatic)
    {
        if (IsDynamicProvider(type.Symbol)) return;
        var methods = ClrMembers(type.Symbol, m.Name, isStatic).OfType<IMethodSymbol>().Where(x => x.MethodKind == MethodKind.Ordinary).ToList();
        if (methods.Count > 0 && !methods.Any(x => TakesArgumentCount(x, call.Arguments.Count)))
        {
            _diagnostics.Error(call.Position, Messages.WrongNumberOfArguments("'" + type.DisplayName + "." + m.Name + "' does not take " + call.Arguments.Count + " argument(s)"));
            return;
        }
        if (ChooseOverload(methods, call.Arguments) is not { } best) return;
        call.BoundMethod = new ClrMethodSymbol(best);
        call.Type = FromClr(best.ReturnType);
    }

    private static bool TakesArgumentCount(IMethodSymbol method, int count)
    {
        int required = method.Parameters.Count(p => !p.IsOptional && !p.IsParams);
        return count >= required && (count <= method.Parameters.Length || method.Parameters.Any(p => p.IsParams));
    }

    private ClrMethodSymbol? ChooseClrConstructor(ClrType type, IReadOnlyList<Expression> arguments)
    {
        if (type.Symbol is not INamedTypeSymbol { TypeKind: TypeKind.Class or TypeKind.Struct, IsAbstract: false } named) return null;
        var constructors = named.InstanceConstructors.Where(c => c.DeclaredAccessibility == Accessibility.Public).ToList();
        return ChooseOverload(constructors, arguments) is { } best ? new ClrMethodSymbol(best) : null;
    }

    private IMethodSymbol? ChooseOverload(List<IMethodSymbol> methods, IReadOnlyList<Expression> arguments)
    {
        bool hasUntypedArgument = arguments.Any(a => a.Type.IsUntyped && a is not NullLiteral);
        if (hasUntypedArgument && methods.Count(x => x.Parameters.Length == arguments.Count) > 1) return null;
        IMethodSymbol? best = null;
        int bestScore = -1;
        bool tie = false;
        foreach (var method in methods)
        {
            int score = OverloadScore(method, arguments);
            if (score < 0) continue;
            if (score > bestScore)
            {
                best = method;
                bestScore = score;
                tie = false;
            }
            else if (score == bestScore)
            {
                tie = true;
            }
        }
        return tie ? null : best;
    }

    private int OverloadScore(IMethodSymbol method, IReadOnlyList<Expression> arguments)
    {
        if (method.IsGenericMethod || method.Parameters.Length != arguments.Count) return -1;
        int total = 0;
        for (int i = 0; i < arguments.Count; i++)
        {
            var parameter = method.Parameters[i];
            if (parameter.RefKind != RefKind.None) return -1;
            int score = ArgumentFit(arguments[i], parameter.Type);
            if (score < 0) return -1;
            total += score;
        }
        return total;
    }

    /// <summary>The .NET type of a static type, when Roslyn knows it.</summary>
    private ITypeSymbol? ClrSymbolOf(JsType type) => type switch
    {
        ClrType c => c.Symbol,
        ArrayType { Element: var element } => (element.IsUntyped ? _types.Special(SpecialType.System_Object) : ClrSymbolOf(element)) is { } e ? _types.Compilation.CreateArrayTypeSymbol(e, ((ArrayType)type).Rank) : null,
        _ when type == JsType.Int => _types.Special(SpecialType.System_Int32),
        _ when type == JsType.Double => _types.Special(SpecialType.System_Double),
        _ when type == JsType.String => _types.Special(SpecialType.System_String),
        _ when type == JsType.Boolean => _types.Special(SpecialType.System_Boolean),
        _ => null,
    };

    /// <summary>2 for the same type, 1 for an implicit conversion, 0 for a JScript conversion, -1 when the argument does not fit statically.</summary>
    private int ArgumentFit(Expression argument, ITypeSymbol parameter)
    {
        if (argument is NullLiteral) return parameter.IsReferenceType ? 1 : -1;
        ITypeSymbol? source = ClrSymbolOf(argument.Type);
        if (source is null) return parameter.SpecialType == SpecialType.System_Object ? 1 : -1;
        if (SymbolEqualityComparer.Default.Equals(source, parameter)) return 2;
        if (_types.IsImplicitlyConvertible(source, parameter)) return 1;
        return ConvertsTo(argument.Type, parameter) ? 0 : -1;
    }

    /// <summary>JScript's own conversions for .NET parameters: booleans and numbers to strings, strings and booleans to numbers.</summary>
    private static bool ConvertsTo(JsType argument, ITypeSymbol parameter) => parameter.SpecialType switch
    {
        SpecialType.System_String => argument == JsType.Boolean || argument.IsNumeric,
        SpecialType.System_Double or SpecialType.System_Int32 => argument == JsType.Boolean || argument == JsType.String,
        _ => false,
    };
}

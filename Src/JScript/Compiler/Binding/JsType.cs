using Microsoft.CodeAnalysis;

namespace Ambrel.JScript.Binding;

/// <summary>A static type: untyped (Object), a fast primitive, a .NET type, a script class, or an array.</summary>
public abstract class JsType
{
    public static readonly JsType Object = new UntypedType(false);

    /// <summary>Untyped, declared as Array: a .NET array stored into it becomes a JScript array.</summary>
    public static readonly JsType JScriptArray = new UntypedType(true);
    public static readonly PrimitiveType Int = new("int", "int");
    public static readonly PrimitiveType Double = new("double", "Number");
    public static readonly PrimitiveType String = new("string", "String");
    public static readonly PrimitiveType Boolean = new("bool", "Boolean");
    public static readonly PrimitiveType Void = new("void", "void");

    /// <summary>The C# spelling of the type in lowered code.</summary>
    public abstract string CSharpName { get; }

    public abstract string DisplayName { get; }

    public bool IsUntyped => this is UntypedType;

    public bool IsNumeric => this == Int || this == Double;

    public override string ToString() => DisplayName;
}

public sealed class UntypedType(bool isArray) : JsType
{
    public bool IsArray { get; } = isArray;

    public override string CSharpName => "object?";

    public override string DisplayName => IsArray ? "Array" : "Object";

    public override bool Equals(object? obj) => obj is UntypedType;

    public override int GetHashCode() => 1;
}

public sealed class PrimitiveType(string cSharpName, string displayName) : JsType
{
    public override string CSharpName { get; } = cSharpName;

    public override string DisplayName { get; } = displayName;
}

public sealed class ClrType(ITypeSymbol symbol) : JsType
{
    public ITypeSymbol Symbol { get; } = symbol;

    public override string CSharpName { get; } = symbol.ToDisplayString(SymbolDisplayFormat.FullyQualifiedFormat) + (symbol.IsReferenceType ? "?" : "");

    public override string DisplayName => ScriptTypeNames.Of(Symbol.ToDisplayString());

    /// <summary>The type for typeof(...) (no nullable mark).</summary>
    public string TypeOfName => Symbol.ToDisplayString(SymbolDisplayFormat.FullyQualifiedFormat);

    public override bool Equals(object? obj) => obj is ClrType other && SymbolEqualityComparer.Default.Equals(Symbol, other.Symbol);

    public override int GetHashCode() => SymbolEqualityComparer.Default.GetHashCode(Symbol);
}

public sealed class ScriptClassType(ScriptClass scriptClass) : JsType
{
    public ScriptClass Class { get; } = scriptClass;

    public override string CSharpName => "global::" + Class.CSharpFullName + (Class.IsEnum ? "" : "?");

    public string TypeOfName => "global::" + Class.CSharpFullName;

    public override string DisplayName => Class.FullName;
}

/// <summary>A .NET array of <see cref="Rank"/> dimensions; the element may itself be an array (jagged).</summary>
public sealed class ArrayType(JsType element, int rank = 1) : JsType
{
    public JsType Element { get; } = element;

    public int Rank { get; } = rank;

    public override string CSharpName => TypeOfName + "?";

    public string TypeOfName => InnermostName + Specifiers;

    /// <summary>The innermost element type that is not an array, as C# writes it.</summary>
    public string InnermostName => Element switch
    {
        ArrayType a => a.InnermostName,
        ClrType or ScriptClassType => Element.CSharpName.TrimEnd('?'),
        _ => Element.IsUntyped ? "object" : Element.CSharpName,
    };

    /// <summary>The brackets, outermost first as C# writes them: "[,][]" is a two-dimensional array of int[].</summary>
    public string Specifiers => OwnSpecifier + ElementSpecifiers;

    public string ElementSpecifiers => Element is ArrayType a ? a.Specifiers : "";

    private string OwnSpecifier => "[" + new string(',', Rank - 1) + "]";

    public override string DisplayName => (Element is ArrayType a ? a.InnermostDisplayName : Element.DisplayName) + Specifiers;

    private string InnermostDisplayName => Element is ArrayType a ? a.InnermostDisplayName : Element.DisplayName;

    public override bool Equals(object? obj) => obj is ArrayType other && other.Rank == Rank && other.Element.Equals(Element);

    public override int GetHashCode() => Element.GetHashCode() * 31 + Rank;
}

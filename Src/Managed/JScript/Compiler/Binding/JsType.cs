using Microsoft.CodeAnalysis;

namespace Ambrel.JScript.Binding;

/// <summary>A static type: untyped (Object), a fast primitive, a .NET type, a script class, or an array.</summary>
public abstract class JsType
{
    public static readonly JsType Object = new UntypedType();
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

public sealed class UntypedType : JsType
{
    public override string CSharpName => "object?";

    public override string DisplayName => "Object";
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

    public override string DisplayName => Symbol.ToDisplayString();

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

public sealed class ArrayType(JsType element) : JsType
{
    public JsType Element { get; } = element;

    public override string CSharpName => ElementName + "[]?";

    public string TypeOfName => ElementName + "[]";

    /// <summary>The element type as written in "new T[n]".</summary>
    public string ElementName => Element is ClrType or ScriptClassType or ArrayType ? Element.CSharpName.TrimEnd('?') : (Element.IsUntyped ? "object" : Element.CSharpName);

    public override string DisplayName => Element.DisplayName + "[]";

    public override bool Equals(object? obj) => obj is ArrayType other && other.Element.Equals(Element);

    public override int GetHashCode() => Element.GetHashCode() * 31 + 1;
}

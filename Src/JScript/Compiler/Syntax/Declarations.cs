using Ambrel.JScript.Diagnostics;

namespace Ambrel.JScript.Syntax;

public enum AccessorKind
{
    None,
    Getter,
    Setter,
}

public sealed class Parameter(SourcePosition position, string name, TypeExpression? typeAnnotation, bool isParamArray) : Node(position)
{
    public string Name { get; } = name;

    public TypeExpression? TypeAnnotation { get; } = typeAnnotation;

    /// <summary>"... name : T[]": the rest of the arguments, as an array.</summary>
    public bool IsParamArray { get; } = isParamArray;
}

/// <summary>A function: declared, an expression, a method, a constructor or an accessor.</summary>
public sealed class FunctionNode(
    SourcePosition position,
    string? name,
    IReadOnlyList<Parameter> parameters,
    TypeExpression? returnType,
    IReadOnlyList<Statement>? body,
    DeclarationHeader header,
    AccessorKind accessor) : Node(position)
{
    public string? Name { get; } = name;

    public IReadOnlyList<Parameter> Parameters { get; } = parameters;

    public TypeExpression? ReturnType { get; } = returnType;

    /// <summary>Null for abstract and interface methods.</summary>
    public IReadOnlyList<Statement>? Body { get; } = body;

    public DeclarationHeader Header { get; } = header;

    public AccessorKind Accessor { get; } = accessor;
}

public sealed class FunctionDeclaration(SourcePosition position, FunctionNode function) : Statement(position)
{
    public FunctionNode Function { get; } = function;
}

public sealed class ClassDeclaration(
    SourcePosition position,
    string name,
    TypeExpression? baseType,
    IReadOnlyList<TypeExpression> interfaces,
    IReadOnlyList<Statement> members,
    bool isInterface,
    DeclarationHeader header) : Statement(position)
{
    public string Name { get; } = name;

    public TypeExpression? BaseType { get; } = baseType;

    public IReadOnlyList<TypeExpression> Interfaces { get; } = interfaces;

    /// <summary>Fields (<see cref="VariableStatement"/>), methods (<see cref="FunctionDeclaration"/>) and nested types.</summary>
    public IReadOnlyList<Statement> Members { get; } = members;

    public bool IsInterface { get; } = isInterface;

    public DeclarationHeader Header { get; } = header;
}

public sealed record EnumMember(string Name, Expression? Value, SourcePosition Position);

public sealed class EnumDeclaration(SourcePosition position, string name, TypeExpression? baseType, IReadOnlyList<EnumMember> members, DeclarationHeader header) : Statement(position)
{
    public string Name { get; } = name;

    public TypeExpression? BaseType { get; } = baseType;

    public IReadOnlyList<EnumMember> Members { get; } = members;

    public DeclarationHeader Header { get; } = header;
}

public sealed class PackageDeclaration(SourcePosition position, string name, IReadOnlyList<Statement> body) : Statement(position)
{
    public string Name { get; } = name;

    public IReadOnlyList<Statement> Body { get; } = body;
}

using Ambrel.JScript.Diagnostics;

namespace Ambrel.JScript.Syntax;

/// <summary>A syntax tree node; every node knows where it starts.</summary>
public abstract class Node
{
    protected Node(SourcePosition position)
    {
        Position = position;
    }

    public SourcePosition Position { get; }
}

/// <summary>A type written in a script: a dotted name, possibly with array brackets.</summary>
public sealed class TypeExpression : Node
{
    public TypeExpression(SourcePosition position, string name, int arrayRank)
        : base(position)
    {
        Name = name;
        ArrayRank = arrayRank;
    }

    public string Name { get; }

    public int ArrayRank { get; }

    public override string ToString() => Name + string.Concat(Enumerable.Repeat("[]", ArrayRank));
}

[Flags]
public enum Modifiers
{
    None = 0,
    Public = 1,
    Private = 2,
    Protected = 4,
    Internal = 8,
    Static = 16,
    Abstract = 32,
    Final = 64,
    Override = 128,
    Hide = 256,
    Expando = 512,
}

/// <summary>A custom attribute written before a declaration.</summary>
public sealed class AttributeNode : Node
{
    public AttributeNode(SourcePosition position, string name, IReadOnlyList<Expression> arguments)
        : base(position)
    {
        Name = name;
        Arguments = arguments;
    }

    public string Name { get; }

    public IReadOnlyList<Expression> Arguments { get; }
}

/// <summary>Modifiers and attributes of a declaration.</summary>
public sealed record DeclarationHeader(Modifiers Modifiers, IReadOnlyList<AttributeNode> Attributes, IReadOnlyList<(string Word, SourcePosition Position)> Words)
{
    public static readonly DeclarationHeader Empty = new(Modifiers.None, [], []);

    public bool Has(Modifiers m) => (Modifiers & m) != 0;
}

/// <summary>A source file.</summary>
public sealed class ProgramNode : Node
{
    public ProgramNode(SourcePosition position, IReadOnlyList<Statement> body)
        : base(position)
    {
        Body = body;
    }

    public IReadOnlyList<Statement> Body { get; }
}

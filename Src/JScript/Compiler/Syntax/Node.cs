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

/// <summary>A type written in a script: a dotted name, possibly with array brackets ("int[,][]").</summary>
public sealed class TypeExpression : Node
{
    public TypeExpression(SourcePosition position, string name, IReadOnlyList<int> dimensions)
        : base(position)
    {
        Name = name;
        Dimensions = dimensions;
    }

    public string Name { get; }

    /// <summary>The dimensions of each pair of brackets, left to right: [2, 1] for "int[,][]".</summary>
    public IReadOnlyList<int> Dimensions { get; }

    public int ArrayRank => Dimensions.Count;

    public override string ToString() => Name + RankSpecifiers(Dimensions);

    public static string RankSpecifiers(IEnumerable<int> dimensions) => string.Concat(dimensions.Select(d => "[" + new string(',', d - 1) + "]"));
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

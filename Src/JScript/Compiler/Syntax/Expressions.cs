using Ambrel.JScript.Diagnostics;

namespace Ambrel.JScript.Syntax;

public abstract class Expression : Node
{
    protected Expression(SourcePosition position)
        : base(position)
    {
    }
}

public sealed class NumberLiteral(SourcePosition position, double value) : Expression(position)
{
    public double Value { get; } = value;

    public bool IsInt32 => Value == Math.Floor(Value) && Value >= int.MinValue && Value <= int.MaxValue && !(Value == 0 && double.IsNegative(Value));
}

public sealed class StringLiteral(SourcePosition position, string value) : Expression(position)
{
    public string Value { get; } = value;
}

public sealed class BooleanLiteral(SourcePosition position, bool value) : Expression(position)
{
    public bool Value { get; } = value;
}

public sealed class NullLiteral(SourcePosition position) : Expression(position);

public sealed class RegExpLiteral(SourcePosition position, string pattern, string flags) : Expression(position)
{
    public string Pattern { get; } = pattern;

    public string Flags { get; } = flags;
}

public sealed class Identifier(SourcePosition position, string name) : Expression(position)
{
    public string Name { get; } = name;
}

public sealed class ThisExpression(SourcePosition position) : Expression(position);

public sealed class SuperExpression(SourcePosition position) : Expression(position);

public sealed class ArrayLiteral(SourcePosition position, IReadOnlyList<Expression?> elements) : Expression(position)
{
    /// <summary>Elements; null marks an elision (a hole).</summary>
    public IReadOnlyList<Expression?> Elements { get; } = elements;
}

public sealed record ObjectProperty(string Key, Expression Value, SourcePosition Position);

public sealed class ObjectLiteral(SourcePosition position, IReadOnlyList<ObjectProperty> properties) : Expression(position)
{
    public IReadOnlyList<ObjectProperty> Properties { get; } = properties;
}

public sealed class FunctionExpression(SourcePosition position, FunctionNode function) : Expression(position)
{
    public FunctionNode Function { get; } = function;
}

public sealed class MemberExpression(SourcePosition position, Expression target, string name, SourcePosition namePosition) : Expression(position)
{
    public Expression Target { get; } = target;

    public string Name { get; } = name;

    public SourcePosition NamePosition { get; } = namePosition;
}

public sealed class IndexExpression(SourcePosition position, Expression target, Expression index) : Expression(position)
{
    public Expression Target { get; } = target;

    public Expression Index { get; } = index;
}

public sealed class CallExpression(SourcePosition position, Expression callee, IReadOnlyList<Expression> arguments) : Expression(position)
{
    public Expression Callee { get; } = callee;

    public IReadOnlyList<Expression> Arguments { get; } = arguments;
}

public sealed class NewExpression(SourcePosition position, Expression callee, IReadOnlyList<Expression> arguments, IReadOnlyList<int> elementDimensions) : Expression(position)
{
    public Expression Callee { get; } = callee;

    public IReadOnlyList<Expression> Arguments { get; } = arguments;

    /// <summary>The empty brackets after the sized ones in "new int[2][]": the element's array dimensions.</summary>
    public IReadOnlyList<int> ElementDimensions { get; } = elementDimensions;
}

public sealed class UnaryExpression(SourcePosition position, string op, Expression operand) : Expression(position)
{
    public string Operator { get; } = op;

    public Expression Operand { get; } = operand;
}

public sealed class UpdateExpression(SourcePosition position, string op, bool prefix, Expression operand) : Expression(position)
{
    public string Operator { get; } = op;

    public bool Prefix { get; } = prefix;

    public Expression Operand { get; } = operand;
}

public sealed class BinaryExpression(SourcePosition position, string op, Expression left, Expression right) : Expression(position)
{
    public string Operator { get; } = op;

    public Expression Left { get; } = left;

    public Expression Right { get; } = right;
}

public sealed class ConditionalExpression(SourcePosition position, Expression test, Expression whenTrue, Expression whenFalse) : Expression(position)
{
    public Expression Test { get; } = test;

    public Expression WhenTrue { get; } = whenTrue;

    public Expression WhenFalse { get; } = whenFalse;
}

public sealed class AssignmentExpression(SourcePosition position, string op, Expression target, Expression value) : Expression(position)
{
    /// <summary>"=" or a compound operator such as "+=".</summary>
    public string Operator { get; } = op;

    public Expression Target { get; } = target;

    public Expression Value { get; } = value;
}

public sealed class CommaExpression(SourcePosition position, IReadOnlyList<Expression> expressions) : Expression(position)
{
    public IReadOnlyList<Expression> Expressions { get; } = expressions;
}

using Ambrel.JScript.Diagnostics;

namespace Ambrel.JScript.Syntax;

public abstract class Statement(SourcePosition position) : Node(position);

public sealed class BlockStatement(SourcePosition position, IReadOnlyList<Statement> body) : Statement(position)
{
    public IReadOnlyList<Statement> Body { get; } = body;
}

public sealed class VariableDeclarator(SourcePosition position, string name, TypeExpression? typeAnnotation, Expression? initializer) : Node(position)
{
    public string Name { get; } = name;

    public TypeExpression? TypeAnnotation { get; } = typeAnnotation;

    public Expression? Initializer { get; } = initializer;
}

public sealed class VariableStatement(SourcePosition position, IReadOnlyList<VariableDeclarator> declarators, bool isConst, DeclarationHeader header) : Statement(position)
{
    public IReadOnlyList<VariableDeclarator> Declarators { get; } = declarators;

    public bool IsConst { get; } = isConst;

    public DeclarationHeader Header { get; } = header;
}

public sealed class EmptyStatement(SourcePosition position) : Statement(position);

public sealed class ExpressionStatement(SourcePosition position, Expression expression) : Statement(position)
{
    public Expression Expression { get; } = expression;
}

public sealed class IfStatement(SourcePosition position, Expression test, Statement then, Statement? otherwise) : Statement(position)
{
    public Expression Test { get; } = test;

    public Statement Then { get; } = then;

    public Statement? Else { get; } = otherwise;
}

public abstract class LoopStatement(SourcePosition position) : Statement(position)
{
    public abstract Statement Body { get; }
}

public sealed class DoWhileStatement(SourcePosition position, Statement body, Expression test) : LoopStatement(position)
{
    public override Statement Body { get; } = body;

    public Expression Test { get; } = test;
}

public sealed class WhileStatement(SourcePosition position, Expression test, Statement body) : LoopStatement(position)
{
    public Expression Test { get; } = test;

    public override Statement Body { get; } = body;
}

public sealed class ForStatement(SourcePosition position, Node? init, Expression? test, Expression? update, Statement body) : LoopStatement(position)
{
    /// <summary>A <see cref="VariableStatement"/>, an <see cref="Expression"/>, or null.</summary>
    public Node? Init { get; } = init;

    public Expression? Test { get; } = test;

    public Expression? Update { get; } = update;

    public override Statement Body { get; } = body;
}

public sealed class ForInStatement(SourcePosition position, Node left, Expression collection, Statement body) : LoopStatement(position)
{
    /// <summary>A <see cref="VariableDeclarator"/> or an assignable <see cref="Expression"/>.</summary>
    public Node Left { get; } = left;

    public Expression Collection { get; } = collection;

    public override Statement Body { get; } = body;
}

public sealed class ContinueStatement(SourcePosition position, string? label) : Statement(position)
{
    public string? Label { get; } = label;
}

public sealed class BreakStatement(SourcePosition position, string? label) : Statement(position)
{
    public string? Label { get; } = label;
}

public sealed class ReturnStatement(SourcePosition position, Expression? value) : Statement(position)
{
    public Expression? Value { get; } = value;
}

public sealed class WithStatement(SourcePosition position, Expression target, Statement body) : Statement(position)
{
    public Expression Target { get; } = target;

    public Statement Body { get; } = body;
}

public sealed class SwitchCase(SourcePosition position, Expression? test, IReadOnlyList<Statement> body) : Node(position)
{
    /// <summary>The case value; null for default.</summary>
    public Expression? Test { get; } = test;

    public IReadOnlyList<Statement> Body { get; } = body;
}

public sealed class SwitchStatement(SourcePosition position, Expression discriminant, IReadOnlyList<SwitchCase> cases) : Statement(position)
{
    public Expression Discriminant { get; } = discriminant;

    public IReadOnlyList<SwitchCase> Cases { get; } = cases;
}

public sealed class LabeledStatement(SourcePosition position, string label, Statement body) : Statement(position)
{
    public string Label { get; } = label;

    public Statement Body { get; } = body;
}

public sealed class ThrowStatement(SourcePosition position, Expression value) : Statement(position)
{
    public Expression Value { get; } = value;
}

public sealed class TryStatement(SourcePosition position, BlockStatement block, VariableDeclarator? catchVariable, BlockStatement? handler, BlockStatement? finalizer) : Statement(position)
{
    public BlockStatement Block { get; } = block;

    public VariableDeclarator? CatchVariable { get; } = catchVariable;

    public BlockStatement? Handler { get; } = handler;

    public BlockStatement? Finalizer { get; } = finalizer;
}

public sealed class DebuggerStatement(SourcePosition position) : Statement(position);

public sealed class ImportStatement(SourcePosition position, string name, SourcePosition namePosition) : Statement(position)
{
    public string Name { get; } = name;

    public SourcePosition NamePosition { get; } = namePosition;
}

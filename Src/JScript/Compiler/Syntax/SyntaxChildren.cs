namespace Ambrel.JScript.Syntax;

/// <summary>The child nodes of statements and expressions, not entering nested functions.</summary>
public static class SyntaxChildren
{
    public static IEnumerable<Node> Of(Node node) => node switch
    {
        BlockStatement b => b.Body,
        VariableStatement v => v.Declarators,
        VariableDeclarator d => Optional(d.Initializer),
        ExpressionStatement e => [e.Expression],
        IfStatement i => [i.Test, i.Then, .. Optional(i.Else)],
        DoWhileStatement d => [d.Body, d.Test],
        WhileStatement w => [w.Test, w.Body],
        ForStatement f => [.. Optional(f.Init), .. Optional(f.Test), .. Optional(f.Update), f.Body],
        ForInStatement f => [f.Left, f.Collection, f.Body],
        ReturnStatement r => Optional(r.Value),
        ThrowStatement t => [t.Value],
        TryStatement t => [t.Block, .. Optional(t.Handler), .. Optional(t.Finalizer)],
        SwitchStatement s => [s.Discriminant, .. s.Cases],
        SwitchCase c => [.. Optional(c.Test), .. c.Body],
        LabeledStatement l => [l.Body],
        WithStatement w => [w.Target, w.Body],
        ArrayLiteral a => a.Elements.Where(e => e is not null).Cast<Node>(),
        ObjectLiteral o => o.Properties.Select(p => p.Value),
        MemberExpression m => [m.Target],
        IndexExpression i => [i.Target, i.Index],
        CallExpression c => [c.Callee, .. c.Arguments],
        NewExpression n => [n.Callee, .. n.Arguments],
        UnaryExpression u => [u.Operand],
        UpdateExpression u => [u.Operand],
        BinaryExpression b => [b.Left, b.Right],
        ConditionalExpression c => [c.Test, c.WhenTrue, c.WhenFalse],
        AssignmentExpression a => [a.Target, a.Value],
        CommaExpression c => c.Expressions,
        _ => [],
    };

    private static IEnumerable<Node> Optional(Node? node) => node is null ? [] : [node];
}

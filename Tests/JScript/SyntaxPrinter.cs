using Ambrel.JScript.Syntax;

namespace Ambrel.JScript.Tests;

/// <summary>Prints expressions fully parenthesized so tests can check how the parser grouped them.</summary>
internal static class SyntaxPrinter
{
    public static string Print(Expression e) => e switch
    {
        NumberLiteral n => Runtime.NumberFormatter.ToString(n.Value),
        StringLiteral s => "'" + s.Value + "'",
        BooleanLiteral b => b.Value ? "true" : "false",
        NullLiteral => "null",
        RegExpLiteral r => "/" + r.Pattern + "/" + r.Flags,
        Identifier id => id.Name,
        ThisExpression => "this",
        ArrayLiteral a => "[" + string.Join(",", a.Elements.Select(x => x is null ? "" : Print(x))) + "]",
        ObjectLiteral o => "{" + string.Join(",", o.Properties.Select(p => p.Key + ":" + Print(p.Value))) + "}",
        FunctionExpression f => "function " + f.Function.Name,
        MemberExpression m => Print(m.Target) + "." + m.Name,
        IndexExpression i => Print(i.Target) + "[" + Print(i.Index) + "]",
        CallExpression c => Print(c.Callee) + "(" + string.Join(",", c.Arguments.Select(Print)) + ")",
        NewExpression n => "new " + Print(n.Callee) + "(" + string.Join(",", n.Arguments.Select(Print)) + ")",
        UnaryExpression u => "(" + u.Operator + " " + Print(u.Operand) + ")",
        UpdateExpression u => u.Prefix ? "(" + u.Operator + Print(u.Operand) + ")" : "(" + Print(u.Operand) + u.Operator + ")",
        BinaryExpression b => "(" + Print(b.Left) + " " + b.Operator + " " + Print(b.Right) + ")",
        ConditionalExpression c => "(" + Print(c.Test) + " ? " + Print(c.WhenTrue) + " : " + Print(c.WhenFalse) + ")",
        AssignmentExpression a => "(" + Print(a.Target) + " " + a.Operator + " " + Print(a.Value) + ")",
        CommaExpression c => "(" + string.Join(", ", c.Expressions.Select(Print)) + ")",
        _ => e.GetType().Name,
    };
}

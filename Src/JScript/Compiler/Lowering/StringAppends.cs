using Ambrel.JScript.Binding;
using Ambrel.JScript.Syntax;

namespace Ambrel.JScript.Lowering;

/// <summary>
/// String locals that a loop appends to (<c>s += e</c>, <c>s = s + a + b</c> as statements), lowered to a
/// <c>StringAccumulator</c> so that the loop does not copy the whole string on every append. Only locals no
/// nested function sees qualify, and only appends whose pieces do not assign the local: then appending after
/// the pieces are evaluated gives what reading the local first would.
/// </summary>
public static class StringAppends
{
    /// <summary>The accumulated locals of a function body.</summary>
    public static HashSet<VariableSymbol> Accumulated(IReadOnlyList<Statement> body)
    {
        var appended = new HashSet<VariableSymbol>();
        var seenByFunctions = new HashSet<VariableSymbol>();
        foreach (var statement in body) Visit(statement, inLoop: false, appended, seenByFunctions);
        appended.ExceptWith(seenByFunctions);
        return appended;
    }

    /// <summary>An append statement: the local and the pieces appended, in order.</summary>
    public static bool TryMatch(Expression expression, out VariableSymbol variable, out IReadOnlyList<Expression> pieces)
    {
        variable = null!;
        pieces = [];
        if (expression is not AssignmentExpression { Target: Identifier { Symbol: VariableSymbol { Kind: VariableKind.Local } v } } a || v.Type != JsType.String)
        {
            return false;
        }
        List<Expression>? found = a.Operator switch
        {
            "+=" => [a.Value],
            "=" => PiecesAfter(v, a.Value),
            _ => null,
        };
        if (found is null || found.Any(piece => Assigns(piece, v))) return false;
        (variable, pieces) = (v, found);
        return true;
    }

    /// <summary>For <c>v + a + b</c> typed String: a and b.</summary>
    private static List<Expression>? PiecesAfter(VariableSymbol v, Expression value)
    {
        var rights = new Stack<Expression>();
        Expression left = value;
        for (; left is BinaryExpression { Operator: "+" } b && b.Type == JsType.String; left = b.Left) rights.Push(b.Right);
        return rights.Count > 0 && left is Identifier { Symbol: VariableSymbol s } && s == v ? [.. rights] : null;
    }

    private static bool Assigns(Node node, VariableSymbol v) =>
        node switch
        {
            AssignmentExpression { Target: Identifier { Symbol: VariableSymbol s } } when s == v => true,
            UpdateExpression { Operand: Identifier { Symbol: VariableSymbol s } } when s == v => true,
            _ => SyntaxChildren.Of(node).Any(child => Assigns(child, v)),
        };

    private static void Visit(Node node, bool inLoop, HashSet<VariableSymbol> appended, HashSet<VariableSymbol> seenByFunctions)
    {
        switch (node)
        {
            case FunctionDeclaration f:
                NoteReferences(f.Function, seenByFunctions);
                return;
            case FunctionExpression f:
                NoteReferences(f.Function, seenByFunctions);
                return;
            case ExpressionStatement { Expression: var e } when inLoop && TryMatch(e, out var variable, out _):
                appended.Add(variable);
                break;
            case ForStatement { Update: { } update } when TryMatch(update, out var variable, out _):
                appended.Add(variable);
                break;
        }
        bool loopBody = inLoop || node is LoopStatement;
        foreach (var child in SyntaxChildren.Of(node)) Visit(child, loopBody, appended, seenByFunctions);
    }

    /// <summary>The variables a nested function (or one nested in it) refers to.</summary>
    private static void NoteReferences(FunctionNode function, HashSet<VariableSymbol> seen)
    {
        foreach (var node in NestedNodes.Under(function.Body ?? []))
        {
            if (node is Identifier { Symbol: VariableSymbol v })
                seen.Add(v);
        }
    }
}

using Ambrel.JScript.Syntax;

namespace Ambrel.JScript.Lowering;

/// <summary>Every node under the given ones, the bodies of nested functions and the members of classes included.</summary>
internal static class NestedNodes
{
    public static IEnumerable<Node> Under(IEnumerable<Node> roots)
    {
        var pending = new Stack<Node>(roots);
        while (pending.TryPop(out var node))
        {
            yield return node;
            switch (node)
            {
                case FunctionDeclaration f:
                    foreach (var statement in f.Function.Body ?? []) pending.Push(statement);
                    break;
                case FunctionExpression f:
                    foreach (var statement in f.Function.Body ?? []) pending.Push(statement);
                    break;
                case ClassDeclaration c:
                    foreach (var member in c.Members) pending.Push(member);
                    break;
            }
            foreach (var child in SyntaxChildren.Of(node)) pending.Push(child);
        }
    }
}

using Ambrel.JScript.Syntax;

namespace Ambrel.JScript.Binding;

/// <summary>
/// Where names are looked up at run time outside fast mode: code that calls eval by its own name or holds a with
/// statement, in its own body or in a nested function's, needs its variables reachable by name.
/// </summary>
public static class DynamicNames
{
    public const string EvalName = "eval";

    /// <summary>A call of eval by its own name, whose text sees the caller's variables.</summary>
    public static bool IsDirectEval(CallExpression call) => call.Callee is Identifier { Name: EvalName };

    /// <summary>Whether the statements, nested functions included, call eval directly or hold a with statement.</summary>
    public static bool Reach(IEnumerable<Node> nodes) => nodes.Any(Reaches);

    /// <summary>Whether the statements themselves, nested functions left out, call eval directly.</summary>
    public static bool CallEval(IEnumerable<Node> nodes) => nodes.Any(CallsEval);

    /// <summary>Whether the statements, nested functions included, name eval or call the Function constructor, whose text may name any global, or hold a with.</summary>
    public static bool CompileAtRunTime(IEnumerable<Node> nodes) => nodes.Any(n => Descendants(n).Any(d =>
        d is Identifier { Name: EvalName } or WithStatement or CallExpression { Callee: Identifier { Name: FunctionName } } or NewExpression { Callee: Identifier { Name: FunctionName } }));

    private const string FunctionName = "Function";

    private static bool Reaches(Node node) =>
        Descendants(node).Any(d => d is WithStatement || (d is CallExpression call && IsDirectEval(call)));

    private static bool CallsEval(Node node) => node is CallExpression call && IsDirectEval(call) || SyntaxChildren.Of(node).Any(CallsEval);

    private static IEnumerable<Node> Descendants(Node node)
    {
        var pending = new Stack<Node>([node]);
        while (pending.TryPop(out var current))
        {
            yield return current;
            var children = current switch
            {
                FunctionDeclaration f => f.Function.Body ?? [],
                FunctionExpression f => f.Function.Body ?? [],
                _ => SyntaxChildren.Of(current),
            };
            foreach (var child in children) pending.Push(child);
        }
    }
}

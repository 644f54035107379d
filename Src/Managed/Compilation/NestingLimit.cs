using Microsoft.CodeAnalysis;
using Microsoft.CodeAnalysis.Text;

namespace Ambrel.CodeProviders;

/// <summary>
/// Parses a source unless it nests deeper than the compilers handle in reasonable time: their parsing and
/// binding recurse on nesting and grow faster than linearly with it. Such a source gets one error at the
/// first place too deep.
/// </summary>
internal static class NestingLimit
{
    public const int MaxDepth = 1000;

    /// <summary>Assignments nested in parentheses, where the C# parser takes time exponential in the nesting.</summary>
    public const int MaxAssignmentDepth = 16;

    private static readonly string[] Openers = ["(", "[", "{"];
    private static readonly string[] Closers = [")", "]", "}"];

    /// <summary>The tree, or null and the error when the text nests too deeply.</summary>
    public static SyntaxTree? Parse(RoslynParsedLanguage language, string text, string path, bool debug, out Diagnostic? tooDeep)
    {
        if (MayNestTooDeeply(text))
        {
            // Brackets and blocks are counted on the tokens, before the parser recurses on them.
            var tokens = language.Tokenize(text, debug).ToList();
            if ((FirstTooDeepBracket(tokens) ?? language.FirstTooDeepBlock(tokens, MaxDepth)) is int position)
            {
                tooDeep = ErrorAt(language, language.Parse(text[..position], path, debug), position, NestedMessage);
                return null;
            }
            if (language.FirstTooDeepAssignment(tokens, MaxAssignmentDepth) is int assignment)
            {
                tooDeep = ErrorAt(language, language.Parse(text[..assignment], path, debug), assignment, AssignmentMessage);
                return null;
            }
        }
        var tree = language.Parse(text, path, debug);
        tooDeep = FirstTooDeepNode(tree.GetRoot()) is { } node ? ErrorAt(language, tree, node.SpanStart, NestedMessage) : null;
        return tooDeep is null ? tree : null;
    }

    // Every bracket or block takes a character at least, and an assignment in parentheses a '(' and a '='.
    private static bool MayNestTooDeeply(string text) =>
        text.Length > MaxDepth
        || (text.AsSpan().Count('(') > MaxAssignmentDepth && text.AsSpan().Count('=') > MaxAssignmentDepth);

    private static int? FirstTooDeepBracket(IEnumerable<SyntaxToken> tokens)
    {
        int depth = 0;
        foreach (var token in tokens)
        {
            if (Openers.Contains(token.Text) && ++depth > MaxDepth) return token.SpanStart;
            if (Closers.Contains(token.Text) && depth > 0) depth--;
        }
        return null;
    }

    /// <summary>A node nested too deeply; a left-nested chain of one kind (a + b + c, a.b.c) is one level, as the compilers walk it without recursion.</summary>
    private static SyntaxNode? FirstTooDeepNode(SyntaxNode root)
    {
        var pending = new Stack<(SyntaxNode Node, int Depth)>();
        var children = new List<SyntaxNode>();
        pending.Push((root, 0));
        while (pending.TryPop(out var entry))
        {
            if (entry.Depth > MaxDepth) return entry.Node;
            children.Clear();
            foreach (var child in entry.Node.ChildNodesAndTokens())
            {
                if (child.AsNode() is { } node) children.Add(node);
            }
            // Pushed last to first, so that the first node too deep in the text is found first.
            for (int i = children.Count - 1; i >= 0; i--)
            {
                bool continuesChain = i == 0 && children[i].RawKind == entry.Node.RawKind;
                pending.Push((children[i], continuesChain ? entry.Depth : entry.Depth + 1));
            }
        }
        return null;
    }

    private static readonly string NestedMessage = $"The code is nested more than {MaxDepth} levels deep";

    private static readonly string AssignmentMessage =
        $"Assignments are nested more than {MaxAssignmentDepth} levels deep in parentheses; assign in separate statements";

    private static Diagnostic ErrorAt(RoslynParsedLanguage language, SyntaxTree tree, int position, string message) =>
        Diagnostic.Create(
            new DiagnosticDescriptor(
                language.NestingErrorNumber, "Nesting too deep", message,
                "Compiler", DiagnosticSeverity.Error, isEnabledByDefault: true),
            Location.Create(tree, new TextSpan(position, 0)));
}

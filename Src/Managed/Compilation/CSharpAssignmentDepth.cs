using Microsoft.CodeAnalysis;
using Microsoft.CodeAnalysis.CSharp;

namespace Ambrel.CodeProviders;

/// <summary>
/// The nesting of simple assignments inside parentheses (a = (b = …), f(x = f(x = …)), (a, b = (…))), counted
/// on the tokens: the C# parser tries such a parenthesis both as an expression and as a lambda's parameter
/// list with defaults, so its time doubles with each level.
/// </summary>
internal static class CSharpAssignmentDepth
{
    /// <summary>The position of the first assignment nested in more than <paramref name="maxDepth"/> such parentheses.</summary>
    public static int? FirstTooDeep(IEnumerable<SyntaxToken> tokens, int maxDepth)
    {
        // One entry per open bracket of any kind: whether it is a parenthesis holding an assignment of its own.
        var open = new Stack<(SyntaxKind Kind, bool Assigns)>();
        int depth = 0;
        foreach (var token in tokens)
        {
            switch (token.Kind())
            {
                case SyntaxKind.OpenParenToken or SyntaxKind.OpenBracketToken or SyntaxKind.OpenBraceToken:
                    open.Push((token.Kind(), false));
                    break;
                case SyntaxKind.CloseParenToken or SyntaxKind.CloseBracketToken or SyntaxKind.CloseBraceToken:
                    if (open.TryPop(out var closed) && closed.Assigns) depth--;
                    break;
                case SyntaxKind.EqualsToken when open.TryPeek(out var top) && top is { Kind: SyntaxKind.OpenParenToken, Assigns: false }:
                    open.Pop();
                    open.Push((SyntaxKind.OpenParenToken, true));
                    if (++depth > maxDepth) return token.SpanStart;
                    break;
            }
        }
        return null;
    }
}

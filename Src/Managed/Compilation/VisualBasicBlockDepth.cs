using Microsoft.CodeAnalysis;
using Microsoft.CodeAnalysis.VisualBasic;

namespace Ambrel.CodeProviders;

/// <summary>
/// The nesting of VB statement blocks (If … End If, For … Next, Do … Loop and the like) counted on the
/// tokens: the VB parser takes time quadratic in it. Declarations and lambdas are not counted.
/// </summary>
internal static class VisualBasicBlockDepth
{
    private static readonly HashSet<SyntaxKind> EndedBlocks =
    [
        SyntaxKind.IfKeyword, SyntaxKind.WhileKeyword, SyntaxKind.SelectKeyword, SyntaxKind.WithKeyword,
        SyntaxKind.UsingKeyword, SyntaxKind.SyncLockKeyword, SyntaxKind.TryKeyword,
    ];

    /// <summary>The position of the first block statement nested deeper than <paramref name="maxDepth"/>.</summary>
    public static int? FirstTooDeep(IEnumerable<SyntaxToken> tokens, int maxDepth)
    {
        int depth = 0;
        var statement = new List<SyntaxToken>();
        foreach (var token in tokens.Append(default))
        {
            if (!token.IsKind(SyntaxKind.StatementTerminatorToken) && !token.IsKind(SyntaxKind.ColonToken) && !token.IsKind(SyntaxKind.None))
            {
                statement.Add(token);
                continue;
            }
            depth = Math.Max(0, depth + Change(statement));
            if (depth > maxDepth) return statement[0].SpanStart;
            statement.Clear();
        }
        return null;
    }

    private static int Change(List<SyntaxToken> statement)
    {
        if (statement.Count == 0) return 0;
        var first = statement[0].Kind();
        var second = statement.Count > 1 ? statement[1].Kind() : SyntaxKind.None;
        return first switch
        {
            SyntaxKind.IfKeyword => statement[^1].IsKind(SyntaxKind.ThenKeyword) ? 1 : 0,
            SyntaxKind.ForKeyword or SyntaxKind.DoKeyword or SyntaxKind.WhileKeyword or SyntaxKind.UsingKeyword
                or SyntaxKind.SyncLockKeyword or SyntaxKind.TryKeyword => 1,
            SyntaxKind.SelectKeyword => second == SyntaxKind.CaseKeyword ? 1 : 0,
            SyntaxKind.WithKeyword => second == SyntaxKind.OpenBraceToken ? 0 : 1,
            SyntaxKind.EndKeyword => EndedBlocks.Contains(second) ? -1 : 0,
            // Next i, j ends two loops.
            SyntaxKind.NextKeyword => -1 - statement.Count(t => t.IsKind(SyntaxKind.CommaToken)),
            SyntaxKind.LoopKeyword => -1,
            _ => 0,
        };
    }
}

using System.Collections.Immutable;
using Microsoft.CodeAnalysis;

namespace Ambrel.CodeProviders;

/// <summary>
/// At most so many diagnostics per compilation, in the compiler's order, then one line that tells how many
/// more there were: a text that is all errors costs what its first errors cost, not what each of them does.
/// </summary>
internal static class DiagnosticLimit
{
    public const int Default = 1000;

    /// <summary>
    /// The first <paramref name="limit"/> diagnostics and the line for the rest, an error when an error is
    /// among them. <paramref name="isComplete"/> false: the compilation stopped early, so more may follow.
    /// </summary>
    public static ImmutableArray<ScriptDiagnostic> Apply(ImmutableArray<ScriptDiagnostic> diagnostics, int limit, bool isComplete = true)
    {
        if (diagnostics.Length <= limit && isComplete)
        {
            return diagnostics;
        }
        int shown = Math.Min(limit, diagnostics.Length);
        var rest = diagnostics.AsSpan()[shown..];
        bool anError = !isComplete;
        foreach (var diagnostic in rest)
        {
            anError |= !diagnostic.IsWarning;
        }
        string count = isComplete ? $"{rest.Length}" : $"At least {rest.Length}";
        string text = $"{count} more errors and warnings are not shown: a compilation reports at most {limit}.";
        return [.. diagnostics.AsSpan()[..shown], new ScriptDiagnostic("", 0, 0, "", text, !anError)];
    }

    /// <summary>
    /// The parse's diagnostics when they alone are more than <paramref name="limit"/> and hold an error: the
    /// compilation fails, and stops after the parse, whose diagnostics are the first it would report anyway.
    /// Null otherwise.
    /// </summary>
    public static ImmutableArray<Diagnostic>? TooManyParsed(ImmutableArray<SyntaxTree> trees, int limit)
    {
        var parsed = trees.SelectMany(tree => tree.GetDiagnostics()).Where(CompilerErrors.IsReported).ToImmutableArray();
        return parsed.Length > limit && parsed.Any(diagnostic => diagnostic.Severity == DiagnosticSeverity.Error) ? parsed : null;
    }
}

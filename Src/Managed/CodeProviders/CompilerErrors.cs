using System.CodeDom.Compiler;
using Microsoft.CodeAnalysis;

namespace Ambrel.CodeProviders;

internal static class CompilerErrors
{
    /// <summary>Errors and warnings are reported; hidden and informational diagnostics are not.</summary>
    public static bool IsReported(Diagnostic diagnostic) =>
        !diagnostic.IsSuppressed && diagnostic.Severity is DiagnosticSeverity.Error or DiagnosticSeverity.Warning;

    /// <summary>
    /// The diagnostic at the mapped position of <paramref name="location"/> (by default its own), 1-based; one
    /// without a source position has an empty file name and line and column 0. References are named as the
    /// host gave them.
    /// </summary>
    public static CompilerError From(Diagnostic diagnostic, ReferenceSet references, Location? location = null)
    {
        var span = (location ?? diagnostic.Location).GetMappedLineSpan();
        var start = span.StartLinePosition;
        return new CompilerError(
            span.IsValid ? span.Path : "",
            span.IsValid ? start.Line + 1 : 0,
            span.IsValid ? start.Character + 1 : 0,
            diagnostic.Id,
            references.AsGiven(diagnostic.GetMessage()))
        {
            IsWarning = diagnostic.Severity == DiagnosticSeverity.Warning,
        };
    }
}

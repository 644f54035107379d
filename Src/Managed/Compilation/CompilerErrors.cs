using System.CodeDom.Compiler;
using Microsoft.CodeAnalysis;

namespace Ambrel.CodeProviders;

internal static class CompilerErrors
{
    /// <summary>Errors and warnings are reported; hidden and informational diagnostics are not.</summary>
    public static bool IsReported(Diagnostic diagnostic) =>
        !diagnostic.IsSuppressed && diagnostic.Severity is DiagnosticSeverity.Error or DiagnosticSeverity.Warning;

    /// <summary>
    /// The diagnostic at the mapped position of <paramref name="location"/>, 1-based; one
    /// without a source position has an empty file name and line and column 0. References are named as the
    /// host gave them.
    /// </summary>
    /// <remarks>
    /// A pseudo file name of the sources, which starts with <paramref name="assemblyName"/>, is given in
    /// terms of <paramref name="emittedName"/>.
    /// </remarks>
    public static ScriptDiagnostic From(Diagnostic diagnostic, ReferenceSet references, string assemblyName, string emittedName,
        Location location)
    {
        var span = location.GetMappedLineSpan();
        var start = span.StartLinePosition;
        return new ScriptDiagnostic(
            span.IsValid ? Renamed(span.Path, assemblyName, emittedName) : "",
            span.IsValid ? start.Line + 1 : 0,
            span.IsValid ? start.Character + 1 : 0,
            diagnostic.Id,
            references.AsGiven(diagnostic.GetMessage()),
            diagnostic.Severity == DiagnosticSeverity.Warning);
    }

    /// <summary>The diagnostic with a pseudo file name of <paramref name="emittedName"/> given under <paramref name="assemblyName"/>.</summary>
    public static CompilerError Named(ScriptDiagnostic diagnostic, string emittedName, string assemblyName) =>
        new(Renamed(diagnostic.FileName, emittedName, assemblyName), diagnostic.Line, diagnostic.Column, diagnostic.Number, diagnostic.Text)
        {
            IsWarning = diagnostic.IsWarning,
        };

    private static string Renamed(string fileName, string from, string to) =>
        from != to && fileName.StartsWith(from + ".", StringComparison.Ordinal) ? to + fileName[from.Length..] : fileName;
}

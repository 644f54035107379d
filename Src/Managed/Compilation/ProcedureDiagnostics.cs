using System.CodeDom.Compiler;

namespace Ambrel.CodeProviders;

// Fits a compilation's diagnostics to the host's text: no message quotes more than its first line, and
// for a procedure no diagnostic points past the end of the text or reports only the wrapper's own lines.
public static class ProcedureDiagnostics
{
    /// <param name="wrapped">The generated text the procedure was compiled as, asked for only when an error lies in the wrapper.</param>
    public static void Fit(CompilerErrorCollection errors, ProcedureText? procedure, Func<string>? wrapped = null)
    {
        foreach (CompilerError error in errors)
            error.ErrorText = FirstLine(error.ErrorText);
        if (procedure != null)
            FitToText(errors, procedure, wrapped);
    }

    // An error past the end of the text comes from the wrapper that follows it: one inside the text
    // explains it; without one, the first such error stands, at the end of the text. Errors in the
    // wrapper itself go when an error in the text's file stands.
    // The wrapper's lines after the text (the closing of the method and class a text left open) count as past it.
    private static void FitToText(CompilerErrorCollection errors, ProcedureText procedure, Func<string>? wrapped)
    {
        (int endLine, int endColumn) = EndOf(procedure, procedure.Body);
        // Where the compilers place an error at the end: after the last character that is not blank.
        (int lastLine, int lastColumn) = EndOf(procedure, procedure.Body.TrimEnd());
        bool InFile(CompilerError error) => string.Equals(error.FileName, procedure.PragmaFile, StringComparison.OrdinalIgnoreCase);
        bool InWrapper(CompilerError error) => !string.IsNullOrEmpty(error.FileName) && !InFile(error);
        var wrapperLineAfterText = new Lazy<int?>(() => wrapped is null ? null : LineAfter(wrapped(), procedure.Body));
        bool PastText(CompilerError error) =>
            InFile(error) ? error.Line > endLine || (error.Line == endLine && error.Column >= endColumn)
            : error.Line > 0 && !error.IsWarning && wrapperLineAfterText.Value is { } after && error.Line >= after;

        List<CompilerError> all = [.. errors.Cast<CompilerError>()];
        bool explainedInText = all.Any(error => !error.IsWarning && InFile(error) && !PastText(error));
        CompilerError? standing = explainedInText ? null : all.FirstOrDefault(error => !error.IsWarning && PastText(error));
        bool dropWrapper = explainedInText || standing != null;
        errors.Clear();
        foreach (CompilerError error in all)
        {
            bool dropped = !error.IsWarning && ((PastText(error) && error != standing) || (dropWrapper && InWrapper(error) && error != standing));
            if (dropped)
                continue;
            if (PastText(error))
                (error.FileName, error.Line, error.Column) = (procedure.PragmaFile, lastLine, lastColumn);
            errors.Add(error);
        }
    }

    // The generated text's line where the body, which it holds as written, ends; null when it does not hold it.
    private static int? LineAfter(string generated, string body)
    {
        int at = body.Length == 0 ? -1 : generated.IndexOf(body, StringComparison.Ordinal);
        return at < 0 ? null : generated.AsSpan(0, at + body.Length).Count('\n') + 1;
    }

    // The line of the text's last character and the column after it, in the host's numbering.
    private static (int Line, int Column) EndOf(ProcedureText procedure, string body) =>
        procedure.LineBreaks.EndOf(body, procedure.BodyLine);

    private static string FirstLine(string text)
    {
        int end = text.AsSpan().IndexOfAny('\r', '\n');
        return end < 0 ? text : text[..end].TrimEnd();
    }
}

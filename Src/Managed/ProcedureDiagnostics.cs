using System.CodeDom.Compiler;
using Ambrel.CodeProviders;

namespace Ambrel;

// Fits a compilation's diagnostics to the host's text: no message quotes more than its first line, and
// for a procedure no diagnostic points past the end of the text or reports only the wrapper's own lines.
public static class ProcedureDiagnostics
{
    public static void Fit(CompilerErrorCollection errors, ProcedureText? procedure)
    {
        foreach (CompilerError error in errors)
            error.ErrorText = FirstLine(error.ErrorText);
        if (procedure != null)
            FitToText(errors, procedure);
    }

    // An error past the end of the text comes from the wrapper that follows it: one inside the text
    // explains it; without one, the first such error stands, at the end of the text. Errors in the
    // wrapper itself go when an error in the text's file stands.
    private static void FitToText(CompilerErrorCollection errors, ProcedureText procedure)
    {
        (int endLine, int endColumn) = EndOf(procedure);
        bool InFile(CompilerError error) => string.Equals(error.FileName, procedure.PragmaFile, StringComparison.OrdinalIgnoreCase);
        bool PastText(CompilerError error) => InFile(error) && (error.Line > endLine || (error.Line == endLine && error.Column >= endColumn));
        bool InWrapper(CompilerError error) => !string.IsNullOrEmpty(error.FileName) && !InFile(error);

        List<CompilerError> all = [.. errors.Cast<CompilerError>()];
        bool explainedInText = all.Any(error => !error.IsWarning && InFile(error) && !PastText(error));
        CompilerError? standing = explainedInText ? null : all.FirstOrDefault(error => !error.IsWarning && PastText(error));
        bool dropWrapper = explainedInText || standing != null;
        errors.Clear();
        foreach (CompilerError error in all)
        {
            bool dropped = !error.IsWarning && ((PastText(error) && error != standing) || (dropWrapper && InWrapper(error)));
            if (dropped)
                continue;
            if (PastText(error))
                (error.Line, error.Column) = (endLine, endColumn);
            errors.Add(error);
        }
    }

    // The line of the text's last character and the column after it, in the host's numbering.
    private static (int Line, int Column) EndOf(ProcedureText procedure) =>
        procedure.LineBreaks.EndOf(procedure.Body, procedure.BodyLine);

    private static string FirstLine(string text)
    {
        int end = text.AsSpan().IndexOfAny('\r', '\n');
        return end < 0 ? text : text[..end].TrimEnd();
    }
}

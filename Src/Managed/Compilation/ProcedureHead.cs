namespace Ambrel.CodeProviders;

/// <summary>
/// Reads the head of a procedure text: blank lines, comment lines and import statements before the first
/// line of code. The imports move to namespace level; the body is the rest of the text, unchanged, at its
/// own line. Lines end as the language's compiler ends them.
/// </summary>
public static class ProcedureHead
{
    /// <param name="implicitNamespaces">Imported first, without a line.</param>
    public static ProcedureText Scan(ProcedureHeadRules rules, string source, IEnumerable<string> implicitNamespaces,
        IReadOnlyList<ProcedureParameter> parameters, string pragmaFile)
    {
        var imports = implicitNamespaces.Select(name => new ProcedureImport(name, 0)).ToList();
        int readPosition = 0;
        int bodyStart = 0;
        int lineNumber = 1;
        int bodyLine = 1;
        bool isInsideComment = false;
        while (readPosition < source.Length)
        {
            int lineEnd = rules.LineBreaks.NextAt(source, readPosition);
            int nextPosition = lineEnd + rules.LineBreaks.LengthAt(source, lineEnd);
            string code = rules.RemoveComments(source[readPosition..lineEnd], ref isInsideComment).Trim();
            if (code.Length == 0)
            {
                readPosition = nextPosition;
                lineNumber++;
                if (!isInsideComment)
                {
                    bodyStart = nextPosition;
                    bodyLine = lineNumber;
                }
                continue;
            }
            string imported = rules.ImportOf(code);
            if (imported.Length == 0)
                break;
            imports.Add(new ProcedureImport(imported, lineNumber));
            readPosition = nextPosition;
            lineNumber++;
            bodyStart = nextPosition;
            bodyLine = lineNumber;
        }
        string body = bodyStart < source.Length ? source[bodyStart..] : "";
        return new ProcedureText(imports, parameters, body, bodyLine, pragmaFile) { LineBreaks = rules.LineBreaks };
    }
}

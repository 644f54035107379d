namespace Ambrel.CodeProviders;

/// <summary>
/// A language's lexical rules for the head of a procedure: its comment markers, its import keyword and its
/// line breaks. Markers are found as written, also inside string literals.
/// </summary>
/// <param name="BlockCommentStart">Empty when the language has no block comments.</param>
public sealed record ProcedureHeadRules(
    string LineComment, string BlockCommentStart, string BlockCommentEnd, string ImportKeyword, LineBreaks LineBreaks)
{
    /// <summary>The line without its comments; <paramref name="isInsideComment"/> carries an open block comment from line to line.</summary>
    public string RemoveComments(string line, ref bool isInsideComment)
    {
        if (isInsideComment)
        {
            int end = BlockCommentEnd.Length == 0 ? -1 : line.IndexOf(BlockCommentEnd, StringComparison.Ordinal);
            if (end < 0)
                return "";
            isInsideComment = false;
            return RemoveComments(line[(end + BlockCommentEnd.Length)..], ref isInsideComment);
        }
        int blockStart = BlockCommentStart.Length == 0 ? -1 : line.IndexOf(BlockCommentStart, StringComparison.Ordinal);
        int lineStart = line.IndexOf(LineComment, StringComparison.Ordinal);
        if (blockStart < 0 && lineStart < 0)
            return line;
        if (lineStart >= 0 && (blockStart < 0 || lineStart < blockStart))
            return line[..lineStart];
        isInsideComment = true;
        return line[..blockStart] + RemoveComments(line[(blockStart + BlockCommentStart.Length)..], ref isInsideComment);
    }

    /// <summary>
    /// The namespace text of an import statement: the keyword in any letter case at the start, no "(" anywhere,
    /// one trailing ";" dropped, trimmed; empty when the line is none.
    /// </summary>
    public string ImportOf(string line)
    {
        if (line.Length <= ImportKeyword.Length || !line.StartsWith(ImportKeyword, StringComparison.OrdinalIgnoreCase)
            || line.Contains('('))
            return "";
        string statement = line.EndsWith(';') ? line[..^1] : line;
        return statement[ImportKeyword.Length..].Trim();
    }
}

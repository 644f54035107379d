namespace Ambrel.CodeProviders;

/// <summary>
/// The characters that end a line in one language, as its compiler counts lines: CR LF is one break, and so
/// is each of the single characters.
/// </summary>
public sealed class LineBreaks(string singleCharacters)
{
    /// <summary>Roslyn's line terminators, for C# and VB.</summary>
    public static LineBreaks Roslyn { get; } = new("\r\n\u0085\u2028\u2029");

    /// <summary>The length of the break that starts at <paramref name="index"/>: 0 when none does, 2 for CR LF.</summary>
    public int LengthAt(string text, int index)
    {
        if (index >= text.Length || !singleCharacters.Contains(text[index]))
            return 0;
        return text[index] == '\r' && index + 1 < text.Length && text[index + 1] == '\n' ? 2 : 1;
    }

    /// <summary>The index of the next break at or after <paramref name="start"/>, or the text's length.</summary>
    public int NextAt(string text, int start)
    {
        int found = text.AsSpan(start).IndexOfAny(singleCharacters);
        return found < 0 ? text.Length : start + found;
    }

    /// <summary>The line and column after the last character of <paramref name="text"/> when it starts at <paramref name="firstLine"/>, column 1.</summary>
    public (int Line, int Column) EndOf(string text, int firstLine)
    {
        int line = firstLine;
        int lineStart = 0;
        for (int at = NextAt(text, 0); at < text.Length; at = NextAt(text, lineStart))
        {
            lineStart = at + LengthAt(text, at);
            line++;
        }
        return (line, text.Length - lineStart + 1);
    }
}

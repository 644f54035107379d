namespace Ambrel.Native;

internal static unsafe class NativeText
{
    // A library string as a runtime string: it ends at the first NUL, as its zero-terminated form does.
    public static string Read(char* chars, int length)
    {
        if (chars == null || length <= 0)
            return string.Empty;
        var text = new ReadOnlySpan<char>(chars, length);
        int end = text.IndexOf('\0');
        return new string(end < 0 ? text : text[..end]);
    }

    // A text with its length, NULs and all: source text is never cut short.
    public static string ReadWhole(char* chars, int length) =>
        chars == null || length <= 0 ? string.Empty : new string(chars, 0, length);
}

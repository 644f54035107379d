using System.Text;

namespace Ambrel.JScript.Runtime;

/// <summary>
/// Rewrites the parts of an ES3 pattern that .NET reads differently: "[]" matches nothing and "[^]" any
/// character, and a back reference to a group that has not captured matches the empty string.
/// </summary>
internal static class RegExpPattern
{
    public static string ToDotNet(string source)
    {
        int groups = CountGroups(source);
        var sb = new StringBuilder(source.Length + 8);
        for (int i = 0; i < source.Length; i++)
        {
            char c = source[i];
            if (c == '\\' && i + 1 < source.Length)
            {
                int end = i + 1;
                while (end < source.Length && char.IsAsciiDigit(source[end])) end++;
                if (end > i + 1 && source[i + 1] != '0' && int.Parse(source.AsSpan(i + 1, end - i - 1)) is int n && n <= groups)
                {
                    sb.Append("(?(").Append(n).Append(")\\").Append(n).Append("|)");
                    i = end - 1;
                }
                else
                {
                    sb.Append(c).Append(source[++i]);
                }
            }
            else if (c == '[')
            {
                i = AppendClass(source, i, sb);
            }
            else
            {
                sb.Append(c);
            }
        }
        return sb.ToString();
    }

    /// <summary>Copies a character class; returns the index of its closing bracket.</summary>
    private static int AppendClass(string source, int start, StringBuilder sb)
    {
        bool negated = start + 1 < source.Length && source[start + 1] == '^';
        int i = start + (negated ? 2 : 1);
        if (i < source.Length && source[i] == ']')
        {
            sb.Append(negated ? @"[\s\S]" : "(?!)");
            return i;
        }
        while (i < source.Length && source[i] != ']') i += source[i] == '\\' ? 2 : 1;
        int close = Math.Min(i, source.Length - 1);
        sb.Append(source, start, close - start + 1);
        return close;
    }

    private static int CountGroups(string source)
    {
        int count = 0;
        bool inClass = false;
        for (int i = 0; i < source.Length; i++)
        {
            char c = source[i];
            if (c == '\\') i++;
            else if (inClass) inClass = c != ']';
            else if (c == '[') inClass = true;
            else if (c == '(' && (i + 1 >= source.Length || source[i + 1] != '?')) count++;
        }
        return count;
    }
}

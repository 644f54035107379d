using System.Text;
using System.Text.RegularExpressions;

namespace Ambrel.JScript.Runtime;

/// <summary>
/// Rewrites the parts of an ES3 pattern that .NET reads differently: "[]" matches nothing and "[^]" any
/// character, "." no line terminator (\r, \u2028 and \u2029 too), "$" only the end of the input (or, multiline,
/// before any line terminator) and a multiline "^" after any line terminator, a back reference to a group that has not
/// captured matches the empty string, and a repeated group that holds captures is tracked, so that captures from an
/// earlier repetition read as undefined.
/// </summary>
internal static class RegExpPattern
{
    private const string AnyButLineTerminator = @"[^\n\r\u2028\u2029]";
    private const string InputEnd = @"\z";
    private const string LineEnd = @"(?=[\n\r\u2028\u2029]|\z)";
    private const string LineStart = @"(?<![^\n\r\u2028\u2029])";

    private sealed class OpenGroup(int id, int sourceStart, int outputStart, bool capturing)
    {
        public int Id { get; } = id;

        public int SourceStart { get; } = sourceStart;

        public int OutputStart { get; } = outputStart;

        public bool Capturing { get; } = capturing;

        public List<int> Unowned { get; } = [];
    }

    public static (string Pattern, CapturePlan Plan) ToDotNet(string source, bool multiline)
    {
        int groups = CountGroups(source);
        var sb = new StringBuilder(source.Length + 8);
        var open = new Stack<OpenGroup>();
        var repeatedParent = new Dictionary<int, int>();
        int nextCapture = 0, nextTracked = groups;
        for (int i = 0; i < source.Length; i++)
        {
            char c = source[i];
            if (c == '\\' && i + 1 < source.Length)
            {
                i = AppendEscape(source, i, groups, sb);
            }
            else if (c == '[')
            {
                i = AppendClass(source, i, sb);
            }
            else if (c == '(')
            {
                bool capturing = i + 1 >= source.Length || source[i + 1] != '?';
                if (!capturing && (i + 2 >= source.Length || source[i + 2] is not (':' or '=' or '!')))
                {
                    throw Errors.SyntaxError("Syntax error in regular expression: '(?' must be followed by ':', '=' or '!'");
                }
                open.Push(new OpenGroup(capturing ? ++nextCapture : 0, i, sb.Length, capturing));
                sb.Append(c);
            }
            else if (c == ')' && open.Count > 0)
            {
                sb.Append(c);
                CloseGroup(open, source, i, sb, repeatedParent, ref nextTracked);
            }
            else if (c == '.')
            {
                sb.Append(AnyButLineTerminator);
            }
            else if (c == '$')
            {
                sb.Append(multiline ? LineEnd : InputEnd);
            }
            else if (c == '^' && multiline)
            {
                sb.Append(LineStart);
            }
            else
            {
                sb.Append(c);
            }
        }
        return (sb.ToString(), new CapturePlan(groups, repeatedParent));
    }

    /// <summary>A closed group passes its captures to its parent; a repeated one owns them (tracked by a name if it does not capture).</summary>
    private static void CloseGroup(Stack<OpenGroup> open, string source, int close, StringBuilder sb, Dictionary<int, int> repeatedParent, ref int nextTracked)
    {
        var group = open.Pop();
        var inner = group.Unowned;
        if (group.Capturing) inner.Add(group.Id);
        bool repeated = close + 1 < source.Length && source[close + 1] is '*' or '+' or '?' or '{';
        bool plain = group.Capturing || string.CompareOrdinal(source, group.SourceStart, "(?:", 0, 3) == 0;
        bool owns = repeated && plain && inner.Count > (group.Capturing ? 1 : 0);
        if (owns)
        {
            int id = group.Id;
            if (!group.Capturing)
            {
                id = ++nextTracked;
                sb.Remove(group.OutputStart, 3).Insert(group.OutputStart, "(?<" + CapturePlan.TrackName(id) + ">");
            }
            foreach (int g in inner.Where(g => g != id)) repeatedParent[g] = id;
            inner = [id];
        }
        if (open.Count > 0) open.Peek().Unowned.AddRange(inner);
    }

    private static int AppendEscape(string source, int i, int groups, StringBuilder sb)
    {
        int end = i + 1;
        while (end < source.Length && char.IsAsciiDigit(source[end])) end++;
        if (end > i + 1 && source[i + 1] != '0' && int.Parse(source.AsSpan(i + 1, end - i - 1)) is int n && n <= groups)
        {
            sb.Append("(?(").Append(n).Append(")\\").Append(n).Append("|)");
            return end - 1;
        }
        sb.Append(source[i]).Append(source[i + 1]);
        return i + 1;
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

/// <summary>The script's groups of a match: a capture from an earlier repetition of its group is undefined.</summary>
internal sealed class CapturePlan(int count, Dictionary<int, int> repeatedParent)
{
    public static readonly CapturePlan None = new(0, []);

    /// <summary>The number of the script's capturing groups.</summary>
    public int Count { get; } = count;

    public static string TrackName(int id) => "r" + id;

    /// <summary>Group g's text, or undefined when it did not take part in the match's last repetition.</summary>
    public object? Value(Match m, int g) => Current(m, g) is { } group ? group.Value : Undefined.Value;

    private Group? Current(Match m, int id)
    {
        var group = id <= Count ? m.Groups[id] : m.Groups[TrackName(id)];
        if (!group.Success) return null;
        if (!repeatedParent.TryGetValue(id, out int parent)) return group;
        return Current(m, parent) is { } repetition && group.Index >= repetition.Index ? group : null;
    }
}

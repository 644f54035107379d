using System.Text;
using System.Text.RegularExpressions;

namespace Ambrel.JScript.Runtime;

/// <summary>The String methods that take a pattern: split, match, search, replace.</summary>
internal static class StringRegExpMethods
{
    public static JSArray Split(string s, object? separator, object? limit)
    {
        uint max = limit is Undefined ? uint.MaxValue : JSConvert.ToUint32(limit);
        var result = new JSArray();
        if (max == 0) return result;
        if (separator is Undefined)
        {
            result.Push(s);
            return result;
        }
        IEnumerable<object?> parts = separator is RegExpObject r ? SplitByRegExp(s, r) : SplitByString(s, JSConvert.ToString(separator));
        foreach (object? part in parts)
        {
            if (result.Length >= max) break;
            result.Push(part);
        }
        return result;
    }

    private static IEnumerable<object?> SplitByString(string s, string separator)
    {
        if (separator.Length == 0) return s.Select(c => (object?)c.ToString());
        return s.Split(separator).Select(p => (object?)p);
    }

    private static IEnumerable<object?> SplitByRegExp(string s, RegExpObject r)
    {
        var regex = r.Regex;
        if (s.Length == 0)
        {
            if (!regex.Match(s).Success) yield return s;
            yield break;
        }
        int last = 0;
        foreach (Match m in regex.Matches(s))
        {
            if (m.Length == 0 && (m.Index == 0 || m.Index >= s.Length || m.Index == last)) continue;
            RegExpBuiltins.Record(r, m, s);
            yield return s[last..m.Index];
            for (int g = 1; g <= r.Captures.Count; g++) yield return r.Captures.Value(m, g);
            last = m.Index + m.Length;
        }
        yield return s[last..];
    }

    public static object? Match(string s, object? pattern)
    {
        var regExp = pattern as RegExpObject ?? new RegExpObject(pattern is Undefined ? "" : JSConvert.ToString(pattern), "");
        if (!regExp.Global) return RegExpBuiltins.Exec(regExp, s);
        var matches = regExp.Regex.Matches(s);
        regExp.LastIndex = 0;
        if (matches.Count == 0) return null;
        RegExpBuiltins.Record(regExp, matches[^1], s);
        return new JSArray(matches.Select(m => (object?)m.Value));
    }

    public static object Search(string s, object? pattern)
    {
        var regExp = pattern as RegExpObject ?? new RegExpObject(pattern is Undefined ? "" : JSConvert.ToString(pattern), "");
        var m = regExp.Regex.Match(s);
        if (m.Success) RegExpBuiltins.Record(regExp, m, s);
        return Boxes.Number(m.Success ? m.Index : -1);
    }

    public static string Replace(string s, object? pattern, object? replacement)
    {
        if (pattern is RegExpObject r)
        {
            int count = r.Global ? -1 : 1;
            if (r.Global) r.LastIndex = 0;
            Match? last = null;
            string result = r.Regex.Replace(s, m =>
            {
                last = m;
                return Substitute(r.Captures, m, s, replacement);
            }, count);
            if (last is not null) RegExpBuiltins.Record(r, last, s);
            return result;
        }
        string search = JSConvert.ToString(pattern);
        int index = s.IndexOf(search, StringComparison.Ordinal);
        if (index < 0) return s;
        if (replacement is string plain && plain.IndexOf('$') < 0) return string.Concat(s.AsSpan(0, index), plain, s.AsSpan(index + search.Length));
        var literal = new Regex(Regex.Escape(search));
        Match match = literal.Match(s, index);
        return s[..index] + Substitute(CapturePlan.None, match, s, replacement) + s[(index + search.Length)..];
    }

    private static string Substitute(CapturePlan captures, Match m, string input, object? replacement)
    {
        if (replacement is JSFunction f)
        {
            var args = new List<object?> { m.Value };
            for (int g = 1; g <= captures.Count; g++) args.Add(captures.Value(m, g));
            args.Add(Boxes.Number(m.Index));
            args.Add(input);
            return JSConvert.ToString(f.Call(Undefined.Value, [.. args]));
        }
        return ExpandTemplate(JSConvert.ToString(replacement), captures, m, input);
    }

    private static string ExpandTemplate(string template, CapturePlan captures, Match m, string input)
    {
        if (template.IndexOf('$') < 0) return template;
        var sb = new StringBuilder();
        for (int i = 0; i < template.Length; i++)
        {
            char c = template[i];
            if (c != '$' || i + 1 >= template.Length)
            {
                sb.Append(c);
                continue;
            }
            char next = template[i + 1];
            switch (next)
            {
                case '$': sb.Append('$'); i++; break;
                case '&': sb.Append(m.Value); i++; break;
                case '`': sb.Append(input, 0, m.Index); i++; break;
                case '\'': sb.Append(input, m.Index + m.Length, input.Length - m.Index - m.Length); i++; break;
                case >= '0' and <= '9':
                    i += AppendGroup(sb, template, i + 1, captures, m);
                    break;
                default: sb.Append(c); break;
            }
        }
        return sb.ToString();
    }

    /// <summary>Appends group $n (one or two digits); returns how many digits it used, 0 if none.</summary>
    private static int AppendGroup(StringBuilder sb, string template, int start, CapturePlan captures, Match m)
    {
        int one = template[start] - '0';
        bool hasTwo = start + 1 < template.Length && char.IsDigit(template[start + 1]);
        int two = hasTwo ? one * 10 + (template[start + 1] - '0') : 0;
        int digits = hasTwo && two > 0 && two <= captures.Count ? 2 : 1;
        int number = digits == 2 ? two : one;
        if (number == 0 || number > captures.Count)
        {
            sb.Append('$');
            return 0;
        }
        if (captures.Value(m, number) is string value) sb.Append(value);
        return digits;
    }
}

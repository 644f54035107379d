using System.Globalization;
using System.Text;
using System.Text.RegularExpressions;

namespace Ambrel.JScript.Runtime;

internal static class StringBuiltins
{
    public static void Install(Realm realm, JSObject global)
    {
        var proto = realm.StringPrototype;
        var ctor = Native.Constructor(global, "String", 1,
            (_, args) => args.Length == 0 ? "" : JSConvert.ToString(args[0]),
            args => new StringObject(args.Length == 0 ? "" : JSConvert.ToString(args[0])), proto, typeof(string));
        Native.Method(ctor, "fromCharCode", 1, (_, args) => FromCharCode(args));
        Native.Method(proto, "toString", 0, (t, _) => ValueOf(t));
        Native.Method(proto, "valueOf", 0, (t, _) => ValueOf(t));
        Native.Method(proto, "charAt", 1, (t, args) => CharAt(S(t), JSConvert.ToInteger(Native.Arg(args, 0))));
        Native.Method(proto, "charCodeAt", 1, (t, args) => CharCodeAt(S(t), JSConvert.ToInteger(Native.Arg(args, 0))));
        Native.Method(proto, "concat", 1, (t, args) => string.Concat(S(t), string.Concat(args.Select(JSConvert.ToString))));
        Native.Method(proto, "indexOf", 1, (t, args) => IndexOf(S(t), args));
        Native.Method(proto, "lastIndexOf", 1, (t, args) => LastIndexOf(S(t), args));
        Native.Method(proto, "localeCompare", 1, (t, args) => (double)Math.Sign(string.Compare(S(t), JSConvert.ToString(Native.Arg(args, 0)), StringComparison.CurrentCulture)));
        Native.Method(proto, "slice", 2, (t, args) => Slice(S(t), Native.Arg(args, 0), Native.Arg(args, 1)));
        Native.Method(proto, "substring", 2, (t, args) => Substring(S(t), Native.Arg(args, 0), Native.Arg(args, 1)));
        Native.Method(proto, "substr", 2, (t, args) => Substr(S(t), Native.Arg(args, 0), Native.Arg(args, 1)));
        Native.Method(proto, "toLowerCase", 0, (t, _) => S(t).ToLowerInvariant());
        Native.Method(proto, "toUpperCase", 0, (t, _) => UpperCase.Of(S(t)));
        Native.Method(proto, "toLocaleLowerCase", 0, (t, _) => S(t).ToLower(CultureInfo.CurrentCulture));
        Native.Method(proto, "toLocaleUpperCase", 0, (t, _) => S(t).ToUpper(CultureInfo.CurrentCulture));
        Native.Method(proto, "split", 2, (t, args) => StringRegExpMethods.Split(S(t), Native.Arg(args, 0), Native.Arg(args, 1)));
        Native.Method(proto, "match", 1, (t, args) => StringRegExpMethods.Match(S(t), Native.Arg(args, 0)));
        Native.Method(proto, "search", 1, (t, args) => StringRegExpMethods.Search(S(t), Native.Arg(args, 0)));
        Native.Method(proto, "replace", 2, (t, args) => StringRegExpMethods.Replace(S(t), Native.Arg(args, 0), Native.Arg(args, 1)));
    }

    private static string S(object? thisValue) => thisValue switch
    {
        string s => s,
        null or Undefined => throw Errors.TypeError("String method called on null or undefined"),
        _ => JSConvert.ToString(thisValue),
    };

    private static string ValueOf(object? value) => value switch
    {
        string s => s,
        StringObject o => o.Value,
        _ => throw Errors.TypeError("String expected"),
    };

    private static string FromCharCode(object?[] args)
    {
        var sb = new StringBuilder(args.Length);
        foreach (object? arg in args) sb.Append((char)(JSConvert.ToUint32(arg) & 0xFFFF));
        return sb.ToString();
    }

    private static string CharAt(string s, double position) =>
        position >= 0 && position < s.Length ? s[(int)position].ToString() : "";

    private static object CharCodeAt(string s, double position) =>
        position >= 0 && position < s.Length ? Boxes.Number(s[(int)position]) : Boxes.NaN;

    private static object IndexOf(string s, object?[] args)
    {
        string search = JSConvert.ToString(Native.Arg(args, 0));
        int start = (int)Math.Min(Math.Max(JSConvert.ToInteger(Native.Arg(args, 1)), 0), s.Length);
        return Boxes.Number(s.IndexOf(search, start, StringComparison.Ordinal));
    }

    private static object LastIndexOf(string s, object?[] args)
    {
        string search = JSConvert.ToString(Native.Arg(args, 0));
        double position = JSConvert.ToNumber(Native.Arg(args, 1));
        int start = double.IsNaN(position) ? s.Length : (int)Math.Min(Math.Max(JSConvert.ToInteger(position), 0), s.Length);
        int limit = Math.Min(start + search.Length, s.Length);
        return Boxes.Number(s.LastIndexOf(search, Math.Max(limit - 1, 0), limit, StringComparison.Ordinal) is var i && search.Length == 0 ? start : i);
    }

    private static string Slice(string s, object? start, object? end)
    {
        int from = (int)Native.RelativeIndex(start, s.Length, 0);
        int to = (int)Native.RelativeIndex(end, s.Length, s.Length);
        return to > from ? s[from..to] : "";
    }

    private static string Substring(string s, object? start, object? end)
    {
        int from = Clamp(JSConvert.ToInteger(start), s.Length);
        int to = end is Undefined ? s.Length : Clamp(JSConvert.ToInteger(end), s.Length);
        return from <= to ? s[from..to] : s[to..from];
    }

    private static string Substr(string s, object? start, object? length)
    {
        int from = (int)Native.RelativeIndex(start, s.Length, 0);
        int count = length is Undefined ? s.Length - from : Clamp(JSConvert.ToInteger(length), s.Length - from);
        return count > 0 ? s.Substring(from, count) : "";
    }

    private static int Clamp(double value, int max) => (int)Math.Min(Math.Max(value, 0), max);
}

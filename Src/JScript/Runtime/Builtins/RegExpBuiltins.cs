using System.Text.RegularExpressions;

namespace Ambrel.JScript.Runtime;

internal static class RegExpBuiltins
{
    private static readonly ShapeChain MatchProperties = new(Shape.ArrayEmpty, ("index", PropertyFlags.None), ("input", PropertyFlags.None));

    public static void Install(Realm realm, JSObject global)
    {
        var proto = realm.RegExpPrototype;
        global.Define("RegExp", new RegExpConstructor(realm, (_, args) => Create(args, asCall: true), args => Create(args, asCall: false)));
        Native.Method(proto, "exec", 1, (t, args) => Exec(This(t), JSConvert.ToString(Native.Arg(args, 0))));
        Native.Method(proto, "test", 1, (t, args) => Find(This(t), JSConvert.ToString(Native.Arg(args, 0))) is not null);
        Native.Method(proto, "toString", 0, (t, _) => This(t).ToString());
    }

    private static RegExpObject This(object? thisValue) => Native.This<RegExpObject>(thisValue, "RegExp method");

    private static RegExpObject Create(object?[] args, bool asCall)
    {
        object? pattern = Native.Arg(args, 0);
        if (pattern is RegExpObject existing)
        {
            if (!Native.IsMissing(args, 1)) throw Errors.TypeError("Flags may not be given with a RegExp object");
            return asCall ? existing : new RegExpObject(existing.Source, Flags(existing));
        }
        string source = pattern is Undefined ? "" : JSConvert.ToString(pattern);
        string flags = Native.IsMissing(args, 1) ? "" : JSConvert.ToString(args[1]);
        return new RegExpObject(source, flags);
    }

    private static string Flags(RegExpObject r) => (r.Global ? "g" : "") + (r.IgnoreCase ? "i" : "") + (r.Multiline ? "m" : "");

    /// <summary>RegExp.prototype.exec: the match array, or null.</summary>
    public static JSArray? Exec(RegExpObject regExp, string input) =>
        Find(regExp, input) is { } match ? MatchArray(regExp.Captures, match, input) : null;

    /// <summary>The match exec and test find, with lastIndex and the static properties updated; null if none.</summary>
    private static Match? Find(RegExpObject regExp, string input)
    {
        int start = regExp.Global ? regExp.LastIndex : 0;
        if (start > input.Length)
        {
            regExp.LastIndex = 0;
            return null;
        }
        Match match = regExp.Regex.Match(input, start);
        if (!match.Success)
        {
            if (regExp.Global) regExp.LastIndex = 0;
            return null;
        }
        if (regExp.Global) regExp.LastIndex = match.Index + Math.Max(match.Length, 0);
        Record(regExp, match, input);
        return match;
    }

    /// <summary>Notes a successful match for RegExp.$1 and the other static properties.</summary>
    public static void Record(RegExpObject regExp, Match match, string input) => Realm.Current.RegExpStatics.Record(regExp.Captures, match, input);

    public static JSArray MatchArray(CapturePlan captures, Match match, string input)
    {
        var result = new JSArray();
        result.Push(match.Value);
        for (int g = 1; g <= captures.Count; g++) result.Push(captures.Value(match, g));
        object? index = Boxes.Number(match.Index);
        if (JSObject.ChainHasReadOnly(result.Prototype) || !MatchProperties.TryAppend(result, index, input))
        {
            result.Put("index", index);
            result.Put("input", input);
        }
        return result;
    }
}

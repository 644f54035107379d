using System.Text.RegularExpressions;

namespace Ambrel.JScript.Runtime;

/// <summary>
/// What the last successful match of a realm shows as RegExp.$1-$9, lastMatch ($&amp;), lastParen ($+),
/// leftContext ($`), rightContext ($') and input ($_): empty strings before the first match. A script may set input,
/// which then reads as it was set until the next match.
/// </summary>
internal sealed class RegExpStatics
{
    private sealed record LastMatch(CapturePlan Captures, Match Match, string Input);

    private volatile LastMatch? _last;

    private volatile string? _inputSet;

    public void Record(CapturePlan captures, Match match, string input)
    {
        _last = new LastMatch(captures, match, input);
        _inputSet = null;
    }

    public static bool IsName(string name) => name.Length > 0 && Read(null, name) is not null;

    public static bool IsInput(string name) => name is "input" or "$_";

    public void SetInput(object? value) => _inputSet = JSConvert.ToString(value);

    /// <summary>The value of the property <paramref name="name"/>, or null if it is not one of these.</summary>
    public object? Get(string name) => IsInput(name) && _inputSet is { } input ? input : Read(_last, name);

    private static object? Read(LastMatch? last, string name)
    {
        if (name.Length == 2 && name[0] == '$' && name[1] is >= '1' and <= '9') return Group(last, name[1] - '0');
        switch (name)
        {
            case "lastMatch" or "$&": return last?.Match.Value ?? "";
            case "lastParen" or "$+": return last is null ? "" : Group(last, last.Captures.Count);
            case "leftContext" or "$`": return last is null ? "" : last.Input[..last.Match.Index];
            case "rightContext" or "$'": return last is null ? "" : last.Input[(last.Match.Index + last.Match.Length)..];
            case "input" or "$_": return last?.Input ?? "";
            default: return null;
        }
    }

    private static string Group(LastMatch? last, int number) =>
        last is not null && number >= 1 && number <= last.Captures.Count && last.Captures.Value(last.Match, number) is string value ? value : "";
}

/// <summary>The RegExp constructor, whose static properties read the realm's last match.</summary>
internal sealed class RegExpConstructor(Realm realm, JSCallable call, Func<object?[], object?> construct)
    : NativeConstructor("RegExp", 2, call, construct, realm.RegExpPrototype)
{
    public override bool TryGetOwn(string key, out object? value)
    {
        value = realm.RegExpStatics.Get(key);
        return value is not null || base.TryGetOwn(key, out value);
    }

    public override bool HasOwn(string key) => RegExpStatics.IsName(key) || base.HasOwn(key);

    public override void Put(string key, object? value)
    {
        if (RegExpStatics.IsInput(key)) realm.RegExpStatics.SetInput(value);
        else if (!RegExpStatics.IsName(key)) base.Put(key, value);
    }
}

using System.Text.RegularExpressions;

namespace Ambrel.JScript.Runtime;

/// <summary>A regular expression, run by .NET's engine in its ECMAScript mode where the pattern allows.</summary>
public sealed class RegExpObject : JSObject
{
    public RegExpObject(string source, string flags)
        : this(Realm.Current, source, flags)
    {
    }

    private RegExpObject(Realm realm, string source, string flags)
        : base(realm.RegExpPrototype, OwnProperties.Count)
    {
        Source = source;
        _compiled = realm.RegExps.Get(source, flags);
        object? lastIndex = Boxes.Number(0);
        if (OwnProperties.TryAppend(this, source, Global, IgnoreCase, Multiline, lastIndex)) return;
        object?[] values = [source, Global, IgnoreCase, Multiline, lastIndex];
        for (int i = 0; i < values.Length; i++) Define(OwnProperties.KeyAt(i), values[i], OwnProperties.FlagsAt(i));
    }

    private const PropertyFlags Constant = PropertyFlags.Hidden | PropertyFlags.ReadOnly;

    private static readonly ShapeChain OwnProperties = new(Shape.Empty,
        ("source", Constant), ("global", Constant), ("ignoreCase", Constant), ("multiline", Constant), ("lastIndex", PropertyFlags.Hidden));

    private readonly CompiledRegExp _compiled;

    public string Source { get; }

    public bool Global => _compiled.Global;

    public bool IgnoreCase => _compiled.IgnoreCase;

    public bool Multiline => _compiled.Multiline;

    public Regex Regex => _compiled.Regex;

    /// <summary>How the script's groups are read from a match.</summary>
    internal CapturePlan Captures => _compiled.Captures;

    public override string ClassName => "RegExp";

    public int LastIndex
    {
        get => (int)Math.Max(0, JSConvert.ToInteger(Get("lastIndex")));
        set => Put("lastIndex", Boxes.Number(value));
    }

    public override string ToString() =>
        "/" + Source + "/" + (Global ? "g" : "") + (IgnoreCase ? "i" : "") + (Multiline ? "m" : "");
}

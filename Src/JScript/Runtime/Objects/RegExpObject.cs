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
        : base(realm.RegExpPrototype, OwnProperties.Length)
    {
        Source = source;
        _compiled = realm.RegExps.Get(source, flags);
        object?[] values = [source, Global, IgnoreCase, Multiline, Boxes.Number(0)];
        if (OwnShapes.Value is { } shapes && ReferenceEquals(Shape, shapes[0]))
        {
            for (int i = 0; i < values.Length; i++) AppendSlot(shapes[i], shapes[i + 1], values[i]);
            return;
        }
        for (int i = 0; i < values.Length; i++) Define(OwnProperties[i].Key, values[i], OwnProperties[i].Flags);
    }

    private const PropertyFlags Constant = PropertyFlags.Hidden | PropertyFlags.ReadOnly;

    private static readonly (string Key, PropertyFlags Flags)[] OwnProperties =
        [("source", Constant), ("global", Constant), ("ignoreCase", Constant), ("multiline", Constant), ("lastIndex", PropertyFlags.Hidden)];

    // The shapes a new RegExp object goes through as it gets its own properties, found once; null if the tree was full.
    private static readonly Lazy<Shape[]?> OwnShapes = new(() =>
    {
        var shapes = new Shape[OwnProperties.Length + 1];
        shapes[0] = Shape.Empty;
        for (int i = 0; i < OwnProperties.Length; i++)
        {
            if (shapes[i].With(OwnProperties[i].Key, OwnProperties[i].Flags) is not { } next) return null;
            shapes[i + 1] = next;
        }
        return shapes;
    });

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

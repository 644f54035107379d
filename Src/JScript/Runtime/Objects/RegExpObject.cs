using System.Text.RegularExpressions;

namespace Ambrel.JScript.Runtime;

/// <summary>A regular expression, run by .NET's engine in its ECMAScript mode where the pattern allows.</summary>
public sealed class RegExpObject : JSObject
{
    public RegExpObject(string source, string flags)
        : base(Realm.Current.RegExpPrototype)
    {
        Source = source;
        for (int i = 0; i < flags.Length; i++)
        {
            char flag = flags[i];
            if (flags.IndexOf(flag, i + 1) >= 0) throw Errors.SyntaxError("Regular expression flag '" + flag + "' is given twice");
            switch (flag)
            {
                case 'g': Global = true; break;
                case 'i': IgnoreCase = true; break;
                case 'm': Multiline = true; break;
                default: throw Errors.SyntaxError("Invalid regular expression flag '" + flag + "'");
            }
        }
        (string pattern, Captures) = RegExpPattern.ToDotNet(source);
        Regex = Build(pattern, IgnoreCase, Multiline);
        const PropertyFlags constant = PropertyFlags.Hidden | PropertyFlags.ReadOnly;
        Define("source", source, constant);
        Define("global", Global, constant);
        Define("ignoreCase", IgnoreCase, constant);
        Define("multiline", Multiline, constant);
        Define("lastIndex", Boxes.Number(0), PropertyFlags.Hidden);
    }

    public string Source { get; }

    public bool Global { get; }

    public bool IgnoreCase { get; }

    public bool Multiline { get; }

    public Regex Regex { get; }

    /// <summary>How the script's groups are read from a match.</summary>
    internal CapturePlan Captures { get; }

    public override string ClassName => "RegExp";

    public int LastIndex
    {
        get => (int)Math.Max(0, JSConvert.ToInteger(Get("lastIndex")));
        set => Put("lastIndex", Boxes.Number(value));
    }

    private static Regex Build(string source, bool ignoreCase, bool multiline)
    {
        var options = RegexOptions.CultureInvariant;
        if (ignoreCase) options |= RegexOptions.IgnoreCase;
        if (multiline) options |= RegexOptions.Multiline;
        try
        {
            return new Regex(source, options | RegexOptions.ECMAScript);
        }
        catch (ArgumentException)
        {
            try
            {
                return new Regex(source, options);
            }
            catch (ArgumentException e)
            {
                throw Errors.SyntaxError("Syntax error in regular expression: " + e.Message);
            }
        }
    }

    public override string ToString() =>
        "/" + Source + "/" + (Global ? "g" : "") + (IgnoreCase ? "i" : "") + (Multiline ? "m" : "");
}

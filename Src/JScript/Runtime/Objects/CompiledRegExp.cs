using System.Collections.Concurrent;
using System.Text.RegularExpressions;

namespace Ambrel.JScript.Runtime;

/// <summary>
/// A pattern and flags as .NET's engine runs them: the <see cref="Regex"/>, how the script's groups are read, the
/// flags. Immutable and safe on any thread, so every RegExp object of one pattern and flags shares it.
/// </summary>
internal sealed class CompiledRegExp
{
    private CompiledRegExp(Regex regex, CapturePlan captures, bool global, bool ignoreCase, bool multiline)
    {
        Regex = regex;
        Captures = captures;
        Global = global;
        IgnoreCase = ignoreCase;
        Multiline = multiline;
    }

    public Regex Regex { get; }

    public CapturePlan Captures { get; }

    public bool Global { get; }

    public bool IgnoreCase { get; }

    public bool Multiline { get; }

    /// <summary>Throws a SyntaxError for bad flags or a pattern neither of .NET's modes reads.</summary>
    public static CompiledRegExp Compile(string source, string flags)
    {
        bool global = false, ignoreCase = false, multiline = false;
        for (int i = 0; i < flags.Length; i++)
        {
            char flag = flags[i];
            if (flags.IndexOf(flag, i + 1) >= 0) throw Errors.SyntaxError("Regular expression flag '" + flag + "' is given twice");
            switch (flag)
            {
                case 'g': global = true; break;
                case 'i': ignoreCase = true; break;
                case 'm': multiline = true; break;
                default: throw Errors.SyntaxError("Invalid regular expression flag '" + flag + "'");
            }
        }
        (string pattern, CapturePlan captures) = RegExpPattern.ToDotNet(source, multiline);
        return new CompiledRegExp(Build(pattern, ignoreCase, multiline), captures, global, ignoreCase, multiline);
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
}

/// <summary>
/// The compiled patterns of one realm, by pattern and flags, so a literal evaluated in a loop or a pattern built
/// again parses and compiles once. It holds at most <see cref="Capacity"/> of them and starts over when full.
/// </summary>
internal sealed class RegExpCache
{
    public const int Capacity = 512;

    private readonly ConcurrentDictionary<(string Source, string Flags), CompiledRegExp> _compiled = new();

    public CompiledRegExp Get(string source, string flags)
    {
        if (_compiled.TryGetValue((source, flags), out var known)) return known;
        var compiled = CompiledRegExp.Compile(source, flags);
        if (_compiled.Count >= Capacity) _compiled.Clear();
        _compiled[(source, flags)] = compiled;
        return compiled;
    }
}

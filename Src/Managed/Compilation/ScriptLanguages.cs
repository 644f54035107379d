using System.Collections.Concurrent;

namespace Ambrel.CodeProviders;

/// <summary>Mirror of the host contract's TDotNetLanguage, checked value by value at start-up.</summary>
internal enum BuiltInLanguage
{
    CSharp = 0,
    VisualBasic = 1,
    JScript = 2,
}

/// <summary>
/// The languages by the host contract's values (TDotNetLanguage); a language is one class and one entry here.
/// Each is created when first asked for, so that a host that ships without one language's compiler still
/// compiles the others.
/// </summary>
internal static class ScriptLanguages
{
    public const int CSharp = (int)BuiltInLanguage.CSharp;
    public const int VisualBasic = (int)BuiltInLanguage.VisualBasic;
    public const int JScript = (int)BuiltInLanguage.JScript;

    private static readonly ConcurrentDictionary<int, Lazy<ScriptLanguage>> Table = new(new Dictionary<int, Lazy<ScriptLanguage>>
    {
        [CSharp] = new(() => CSharpScriptLanguage.Instance),
        [VisualBasic] = new(() => VisualBasicScriptLanguage.Instance),
        [JScript] = new(() => JScriptScriptLanguage.Instance),
    });

    /// <summary>The language of <paramref name="value"/>; null when there is none.</summary>
    public static ScriptLanguage? Get(int value) => Table.TryGetValue(value, out var language) ? language.Value : null;

    /// <summary>Adds a language under a value none has yet.</summary>
    /// <exception cref="ArgumentException">A language has that value already.</exception>
    public static void Add(int value, ScriptLanguage language)
    {
        ArgumentNullException.ThrowIfNull(language);
        if (!Table.TryAdd(value, new Lazy<ScriptLanguage>(language)))
        {
            throw new ArgumentException($"A script language has the value {value} already.", nameof(value));
        }
    }
}

using System.Text;
using Microsoft.CodeAnalysis.CSharp;

namespace Ambrel.JScript.Binding;

/// <summary>
/// C# names for script identifiers and for the names the lowering makes up, chosen so that no two meet.
/// A script name without '$' that does not start with "__" is used as it is ('@' before a C# keyword);
/// any other script name becomes "__S" followed by the name with '_' doubled and '$' written "_D".
/// Made-up names are "__" followed by a character other than 'S'. The three forms cannot meet, and each
/// is one-to-one, so no script identifier can spell another's name or a made-up one.
/// </summary>
public static class CSharpNames
{
    private const string Reserved = "__";

    /// <summary>The C# name of a script identifier.</summary>
    public static string Escape(string name) =>
        name == Discard || name.Contains('$') || name.StartsWith(Reserved, StringComparison.Ordinal) ? Reserved + "S" + Encode(name) : Keyword(name);

    // A C# local named _ would turn the lowering's discards (_ = e) into assignments to it.
    private const string Discard = "_";

    /// <summary>A name made up by the lowering; <paramref name="name"/> starts with a letter other than 'S'.</summary>
    public static string Generated(string name)
    {
        if (name.Length == 0 || !char.IsAsciiLetter(name[0]) || name[0] == 'S') throw new ArgumentException("Made-up names start with a letter other than 'S'", nameof(name));
        return Reserved + name;
    }

    /// <summary>A made-up name tied to a script identifier (its function value, its catch variable).</summary>
    public static string Generated(string purpose, string scriptName) => Generated(purpose + "_" + Escape(scriptName).TrimStart('@'));

    /// <summary>A .NET member's own name as C# writes it.</summary>
    public static string Keyword(string name)
    {
        bool isKeyword = SyntaxFacts.GetKeywordKind(name) != SyntaxKind.None || SyntaxFacts.GetContextualKeywordKind(name) != SyntaxKind.None;
        return isKeyword ? "@" + name : name;
    }

    /// <summary>A dotted package name with each part escaped.</summary>
    public static string EscapeDotted(string name) => string.Join(".", name.Split('.').Select(Escape));

    /// <summary>The script identifier behind a C# name made by <see cref="Escape"/>.</summary>
    public static string ScriptName(string cSharpName)
    {
        if (!cSharpName.StartsWith(Reserved + "S", StringComparison.Ordinal)) return cSharpName.TrimStart('@');
        var sb = new StringBuilder(cSharpName.Length);
        for (int i = 3; i < cSharpName.Length; i++)
        {
            char c = cSharpName[i];
            if (c == '_' && i + 1 < cSharpName.Length) sb.Append(cSharpName[++i] == 'D' ? '$' : '_');
            else sb.Append(c);
        }
        return sb.ToString();
    }

    private static string Encode(string name)
    {
        var sb = new StringBuilder(name.Length + 4);
        foreach (char c in name)
        {
            if (c == '_') sb.Append("__");
            else if (c == '$') sb.Append("_D");
            else sb.Append(c);
        }
        return sb.ToString();
    }
}

using System.Text.RegularExpressions;
using Ambrel.JScript.Diagnostics;
using Microsoft.CodeAnalysis;

namespace Ambrel.JScript.Emit;

/// <summary>Words Roslyn's errors on lowered code the way a script author understands them.</summary>
public static class RoslynMessages
{
    public static Message Reword(Diagnostic diagnostic)
    {
        string text = Clean(diagnostic.GetMessage(System.Globalization.CultureInfo.InvariantCulture));
        return diagnostic.Id switch
        {
            "CS0029" or "CS0266" or "CS1503" or "CS0030" or "CS1502" => Messages.TypeMismatch(text),
            "CS1501" or "CS7036" => Messages.Generic("Wrong number of arguments: " + text),
            "CS0157" => Messages.Generic("Control cannot leave a finally block"),
            "CS0161" => Messages.Generic("Not all code paths return a value"),
            "CS8078" => Messages.TooDeeplyNested,
            _ => Messages.Generic(text),
        };
    }

    /// <summary>Removes the generated code's qualifications and names C# types in quotes the script's way.</summary>
    private static string Clean(string text)
    {
        string unqualified = text.Replace("global::", "", StringComparison.Ordinal)
            .Replace("Ambrel.JScript.Runtime.", "", StringComparison.Ordinal)
            .Replace("Ambrel.JScript.Generated.GlobalScope.", "", StringComparison.Ordinal)
            .Replace("__jsrt.", "", StringComparison.Ordinal);
        string named = Regex.Replace(unqualified, @"\b__S\w+", m => Binding.CSharpNames.ScriptName(m.Value));
        return Regex.Replace(named, "'([^']*)'", m => "'" + ScriptTypeNames(m.Groups[1].Value) + "'");
    }

    private static string ScriptTypeNames(string text)
    {
        text = Regex.Replace(text, @"\bstring\??(?![\w])", "String");
        text = Regex.Replace(text, @"\bobject\??(?![\w])", "Object");
        text = Regex.Replace(text, @"\bbool\b", "boolean");
        return Regex.Replace(text, @"\bdouble\b", "Number");
    }
}

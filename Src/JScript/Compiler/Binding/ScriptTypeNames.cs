using System.Text.RegularExpressions;

namespace Ambrel.JScript.Binding;

/// <summary>Names from the lowered C# as the script writes them: unqualified, escaped names undone, JScript's type names.</summary>
public static partial class ScriptTypeNames
{
    private static readonly string[] Qualifiers =
        ["global::", "Ambrel.JScript.Runtime.", "Ambrel.JScript.Generated.GlobalScope.", "Ambrel.JScript.Generated.", "__jsrt."];

    public static string Of(string cSharp)
    {
        string text = Qualifiers.Aggregate(cSharp, (t, q) => t.Replace(q, "", StringComparison.Ordinal));
        text = EscapedName().Replace(text, m => CSharpNames.ScriptName(m.Value));
        text = Verbatim().Replace(text, "");
        text = Nullable().Replace(text, "");
        return TypeName().Replace(text, m => m.Value switch
        {
            "string" => "String",
            "object" or "JSObject" => "Object",
            "bool" => "boolean",
            "double" => "Number",
            "JSArray" => "Array",
            "JSFunction" => "Function",
            _ => m.Value,
        });
    }

    /// <summary>Whether a name from the lowered C# is one the lowering made up, which the script never wrote.</summary>
    public static bool IsGenerated(string cSharp) => GeneratedName().IsMatch(cSharp.Replace("global::", "", StringComparison.Ordinal));

    /// <summary>Made-up names start with "__" and a letter other than 'S'; the generated namespaces and global class are not the script's.</summary>
    [GeneratedRegex(@"(?<![\w])__(?!S|jsrt\.)[A-Za-z]|^Ambrel\.JScript\.(?:Runtime|Generated(?:\.GlobalScope)?)$")]
    private static partial Regex GeneratedName();

    [GeneratedRegex(@"\b__S\w+")]
    private static partial Regex EscapedName();

    [GeneratedRegex(@"@(?=\w)")]
    private static partial Regex Verbatim();

    [GeneratedRegex(@"(?<=[\w\]>])\?")]
    private static partial Regex Nullable();

    [GeneratedRegex(@"(?<![\w.])(string|object|bool|double|JSObject|JSArray|JSFunction)(?![\w])")]
    private static partial Regex TypeName();
}

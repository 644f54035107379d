using System.Text.RegularExpressions;
using Ambrel.JScript.Binding;
using Ambrel.JScript.Diagnostics;
using Microsoft.CodeAnalysis;

namespace Ambrel.JScript.Emit;

/// <summary>
/// Words Roslyn's errors on lowered code the way a script author understands them: the names Roslyn quotes,
/// written as the script writes them, in JScript's messages. An error without its own wording names only what
/// the script wrote.
/// </summary>
public static partial class RoslynMessages
{
    public static Message Reword(Diagnostic diagnostic)
    {
        string text = diagnostic.GetMessage(System.Globalization.CultureInfo.InvariantCulture);
        var quoted = Quoted().Matches(text).Select(m => m.Groups[1].Value).ToList();
        if (diagnostic.Id == "CS0006" && quoted.Count > 0) return Messages.AssemblyNotFound(quoted[0]);
        if (diagnostic.Id == "CS0009" && quoted.Count > 0) return Messages.AssemblyNotRead(quoted[0], Reason(text));
        var scriptNames = quoted.Where(q => !ScriptTypeNames.IsGenerated(q)).Select(ScriptTypeNames.Of).ToList();
        if (scriptNames.Count < quoted.Count) return Fallback(scriptNames);
        return Worded(diagnostic.Id, scriptNames, text) ?? Fallback(scriptNames);
    }

    private static Message? Worded(string id, List<string> n, string text) => (id, n.Count) switch
    {
        ("CS0029" or "CS0266" or "CS0030", 2) => Messages.TypeMismatch("cannot convert '" + n[0] + "' to '" + n[1] + "'"),
        ("CS1503", 2) => Messages.TypeMismatch("argument " + Number(text) + " of type '" + n[0] + "' cannot be converted to '" + n[1] + "'"),
        ("CS0037", 1) => Messages.TypeMismatch("null cannot be converted to '" + n[0] + "'"),
        ("CS0031" or "CS0221", 2) => Messages.TypeMismatch("the constant " + n[0] + " does not fit in '" + n[1] + "'"),
        ("CS0428", 2) => Messages.TypeMismatch("the method '" + n[0] + "' is not a value of type '" + n[1] + "'"),
        ("CS0019", 3) => Messages.TypeMismatch("operator '" + n[0] + "' does not apply to '" + n[1] + "' and '" + n[2] + "'"),
        ("CS0023", 2) => Messages.TypeMismatch("operator '" + n[0] + "' does not apply to '" + n[1] + "'"),
        ("CS1501", 1) => Messages.WrongNumberOfArguments("'" + n[0] + "' does not take " + Number(text) + " argument(s)"),
        ("CS1729", 1) => Messages.WrongNumberOfArguments("'" + n[0] + "' has no constructor that takes " + Number(text) + " argument(s)"),
        ("CS7036", 2) => Messages.WrongNumberOfArguments("nothing is given for parameter '" + n[0] + "' of '" + n[1] + "'"),
        ("CS0121", _) => Messages.Generic("JS1324", "More than one method or property matches this argument list"),
        ("CS0022", 0) => Messages.Generic("JS1325", "Wrong number of indices: the array has " + Number(text) + " dimensions"),
        ("CS0103", 1) => Messages.UndeclaredVariable(n[0]),
        ("CS0117" or "CS1061", >= 2) => Messages.MemberNotFound(n[1], n[0]),
        ("CS0246", >= 1) => Messages.TypeNotFound(n[0]),
        ("CS0122", 1) => Messages.NotAccessible(n[0]),
        ("CS0120", 1) => Messages.Generic("JS1318", "Instance member '" + n[0] + "' cannot be used in a static context"),
        ("CS0176", 1) => Messages.Generic("JS1315", "Static member '" + n[0] + "' must be accessed through the type"),
        ("CS0131", 0) => Messages.InvalidAssignmentTarget,
        ("CS0200" or "CS0191" or "CS0198", >= 1) => Messages.Generic("JS1313", "'" + n[0] + "' is read-only"),
        ("CS0154", 1) => Messages.Generic("JS1326", "Property '" + n[0] + "' has no getter"),
        ("CS0149" or "CS1955", _) => Messages.Generic("JS1327", (n.Count > 0 ? "'" + n[0] + "'" : "This value") + " is not a function"),
        ("CS0119", >= 1) => Messages.Generic("JS1328", "'" + n[0] + "' is a type and cannot be used as a value"),
        ("CS0144" or "CS0712" or "CS0718" or "CS0723", >= 1) => Messages.CannotCreateInstance(n[0]),
        ("CS0102", 2) => Messages.Redefinition(n[1]),
        ("CS0111", 2) => Messages.Redefinition(n[1]),
        ("CS0128" or "CS0136", >= 1) => Messages.Redefinition(n[0]),
        ("CS0535" or "CS0738", >= 2) => Messages.MustImplement(n[0], WithoutAccessor(n[1])),
        ("CS0737", 3) => Messages.Generic("JS1329", "'" + n[2] + "' must be public to implement '" + n[1] + "'"),
        ("CS0736", 3) => Messages.Generic("JS1330", "'" + n[2] + "' cannot implement '" + n[1] + "' because it is static"),
        ("CS0507", 3) => Messages.Generic("JS1331", "'" + n[0] + "' must be " + n[1] + " to override '" + n[2] + "'"),
        ("CS0621", 1) => Messages.Generic("JS1332", "Private method '" + n[0] + "' cannot override a method of the base class"),
        ("CS0546" or "CS0545", 2) => Messages.Generic("JS1333", "'" + WithoutAccessor(n[0]) + "' cannot override '" + n[1] + "', which has no " + (id == "CS0546" ? "setter" : "getter")),
        ("CS0644", 2) => Messages.Generic("JS1334", "Class '" + n[0] + "' cannot extend '" + n[1] + "'"),
        ("CS0527", 1) => Messages.Generic("JS1335", "'" + n[0] + "' is not an interface"),
        ("CS0526", _) => Messages.Generic("JS1336", "An interface cannot have a constructor"),
        ("CS0542", 1) => Messages.Generic("JS1337", "A member cannot have the name of its class, '" + n[0] + "'"),
        ("CS0076", _) => Messages.Generic("JS1338", "The name of this enumeration value is reserved"),
        ("CS0592", 2) => Messages.Generic("JS1339", "Attribute '" + n[0] + "' is only valid on '" + n[1] + "'"),
        ("CS0601", _) => Messages.Generic("JS1340", "The DllImport attribute is not supported on script methods"),
        ("CS0547", 1) => Messages.Generic("JS1341", "Property '" + n[0] + "' cannot be of type 'void'"),
        ("CS0534", 2) => Messages.MustImplement(n[0], WithoutAccessor(n[1])),
        ("CS0506", 2) => Messages.Generic("JS1342", "'" + n[0] + "' cannot override '" + n[1] + "', which is final"),
        ("CS0115", 1) => Messages.Generic("JS1343", "There is no member in the base class for '" + n[0] + "' to override"),
        ("CS0508", 3) => Messages.Generic("JS1344", "'" + n[0] + "' must return '" + n[1] + "' to override '" + n[2] + "'"),
        ("CS1715", 3) => Messages.Generic("JS1345", "'" + n[0] + "' must be of type '" + n[1] + "' to override '" + n[2] + "'"),
        ("CS0513", 2) => Messages.Generic("JS1346", "Class '" + n[1] + "' must be abstract, as it has the abstract method '" + n[0] + "'"),
        ("CS0509", 2) => Messages.Generic("JS1347", "'" + n[0] + "' cannot extend '" + n[1] + "', which is final"),
        ("CS0418", 1) => Messages.Generic("JS1348", "Class '" + n[0] + "' cannot be both abstract and final"),
        ("CS0501", 1) => Messages.MissingBody(n[0]),
        ("CS1547" or "CS0670", _) => Messages.Generic("JS1349", "Type 'void' cannot be used here"),
        ("CS0157", _) => Messages.Generic("JS1350", "A finally block cannot be left this way"),
        ("CS0161", 1) => Messages.Generic("JS1351", "Not all paths of '" + n[0] + "' return a value"),
        ("CS8078", _) => Messages.TooDeeplyNested,
        _ => null,
    };

    /// <summary>An error without its own wording: what the script wrote that it is about.</summary>
    private static Message Fallback(List<string> names)
    {
        var quoted = names.Distinct().Select(n => "'" + n + "'").ToList();
        return Messages.Generic("JS1352", quoted.Count > 0 ? "Invalid use of " + string.Join(", ", quoted) : "This code cannot be compiled");
    }

    /// <summary>What Roslyn gives after " -- " as the cause.</summary>
    private static string Reason(string text)
    {
        int at = text.IndexOf(" -- ", StringComparison.Ordinal);
        return at < 0 ? "" : text[(at + 4)..];
    }

    private static string Number(string text) => Digits().Match(Quoted().Replace(text, "")).Value;

    /// <summary>"Stream.Position.get" is the property itself to the script.</summary>
    private static string WithoutAccessor(string member) =>
        member.EndsWith(".get", StringComparison.Ordinal) || member.EndsWith(".set", StringComparison.Ordinal) ? member[..^4] : member;

    [GeneratedRegex("'([^']*)'")]
    private static partial Regex Quoted();

    [GeneratedRegex(@"\d+")]
    private static partial Regex Digits();
}

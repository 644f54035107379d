namespace Ambrel.JScript;

/// <summary>An error or warning at a position of a script (1-based line and column).</summary>
public sealed record JScriptDiagnostic(string FileName, int Line, int Column, string Message, bool IsWarning)
{
    /// <summary>The diagnostic number, such as "JS1135".</summary>
    public string Code { get; init; } = "JS1002";

    public override string ToString() =>
        FileName + "(" + Line + "," + Column + "): " + (IsWarning ? "warning " : "error ") + Code + ": " + Message;
}

/// <summary>One script file to compile.</summary>
public sealed record JScriptSource(string Text, string FileName);

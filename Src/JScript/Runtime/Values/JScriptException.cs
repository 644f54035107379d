namespace Ambrel.JScript.Runtime;

/// <summary>A JScript value thrown by <c>throw</c> or by the runtime.</summary>
public sealed class JScriptException : Exception
{
    /// <summary>The message is the value alone: the script's position is in the stack trace.</summary>
    public JScriptException(object? value, string? fileName = null, int line = 0)
        : base(Describe(value))
    {
        Value = value;
        SourceFile = fileName;
        Line = line;
    }

    /// <summary>The thrown JScript value.</summary>
    public object? Value { get; }

    public string? SourceFile { get; }

    public int Line { get; }

    private static string Describe(object? value) =>
        value is ErrorObject error ? error.Describe() : "Exception thrown and not caught: " + DescribeValue(value);

    // The message never runs script code: a script's toString could fail, loop or change what it throws.
    private static string DescribeValue(object? value) => value is string s ? "\"" + s + "\"" : JSConvert.ToDisplayString(value);
}

namespace Ambrel.JScript.Runtime;

/// <summary>A JScript value thrown by <c>throw</c> or by the runtime.</summary>
public sealed class JScriptException : Exception
{
    public JScriptException(object? value, string? fileName = null, int line = 0)
        : base(Describe(value, fileName, line))
    {
        Value = value;
        SourceFile = fileName;
        Line = line;
    }

    /// <summary>The thrown JScript value.</summary>
    public object? Value { get; }

    public string? SourceFile { get; }

    public int Line { get; }

    private static string Describe(object? value, string? fileName, int line)
    {
        string text = value is ErrorObject error ? error.Describe() : "Exception thrown and not caught: " + DescribeValue(value);
        if (line <= 0) return text;
        string where = string.IsNullOrEmpty(fileName) ? "line " + line : fileName + ", line " + line;
        return text + " (" + where + ")";
    }

    private static string DescribeValue(object? value)
    {
        try
        {
            return value is string s ? "\"" + s + "\"" : JSConvert.ToString(value);
        }
        catch (JScriptException)
        {
            return "[object]";
        }
    }
}

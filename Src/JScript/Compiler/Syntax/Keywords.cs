namespace Ambrel.JScript.Syntax;

/// <summary>The reserved words and declaration modifiers.</summary>
public static class Keywords
{
    public static readonly HashSet<string> Reserved = new(StringComparer.Ordinal)
    {
        "break", "case", "catch", "class", "const", "continue", "debugger", "default", "delete", "do",
        "else", "enum", "extends", "false", "finally", "for", "function", "if", "import", "in",
        "instanceof", "new", "null", "return", "super", "switch", "this", "throw", "true", "try",
        "typeof", "var", "void", "while", "with",
    };

    public static readonly HashSet<string> Modifiers = new(StringComparer.Ordinal)
    {
        "public", "private", "protected", "internal", "static", "abstract", "final", "override", "hide", "expando",
    };

    public static bool IsReserved(Token token) => token.Kind == TokenKind.Name && !token.IsEscaped && Reserved.Contains(token.Text);
}

using Ambrel.JScript.Diagnostics;

namespace Ambrel.JScript.Syntax;

public enum TokenKind
{
    EndOfFile,
    Name,
    Number,
    String,
    RegExp,
    Punctuator,
    /// <summary>A conditional compilation word: @if, @set, @name ...</summary>
    ConditionalWord,
}

/// <summary>A lexical token. Keywords are names; <see cref="IsEscaped"/> marks names written with escapes.</summary>
public sealed record Token(TokenKind Kind, string Text, SourcePosition Position, bool NewLineBefore)
{
    public double NumberValue { get; init; }

    public string StringValue { get; init; } = "";

    public string RegExpFlags { get; init; } = "";

    public bool IsEscaped { get; init; }

    public bool Is(string punctuatorOrKeyword) =>
        (Kind == TokenKind.Punctuator || (Kind == TokenKind.Name && !IsEscaped)) && Text == punctuatorOrKeyword;

    public bool IsName => Kind == TokenKind.Name;

    public override string ToString() => Kind == TokenKind.EndOfFile ? "end of file" : Text;
}

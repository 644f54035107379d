using System.Globalization;
using System.Text;
using Ambrel.JScript.Diagnostics;

namespace Ambrel.JScript.Syntax;

/// <summary>Turns script text into tokens. Conditional compilation words come out as <see cref="TokenKind.ConditionalWord"/>.</summary>
public sealed class Lexer
{
    private static readonly string[] Punctuators =
    [
        ">>>=", "===", "!==", ">>>", "<<=", ">>=", "==", "!=", "<=", ">=", "&&", "||", "++", "--",
        "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<", ">>",
        "{", "}", "(", ")", "[", "]", ";", ",", "<", ">", "+", "-", "*", "/", "%", "&", "|", "^", "!", "~", "?", ":", "=", "...", ".",
    ];

    private readonly string _text;
    private readonly string _fileName;
    private readonly DiagnosticBag _diagnostics;
    private int _pos;
    private int _line = 1;
    private int _lineStart;
    private int _ccCommentDepth;
    private Token? _last;
    // Where the last token ended: the end of the text is reported there, as the other compilers do;
    // null after a comment left open, which ends the text.
    private SourcePosition? _lastEnd;
    private string _mappedFile;
    private int _lineDelta;

    public Lexer(string text, string fileName, DiagnosticBag diagnostics)
    {
        _text = text;
        _fileName = fileName;
        _mappedFile = fileName;
        _diagnostics = diagnostics;
    }

    public bool ConditionalCompilationOn { get; set; }

    /// <summary>Makes the line after the current one report as <paramref name="line"/> in <paramref name="file"/>.</summary>
    public void MapFollowingLines(string? file, int? line)
    {
        if (file is not null) _mappedFile = file;
        if (line is int l) _lineDelta = l - (_line + 1);
    }

    public void ResetMapping()
    {
        _mappedFile = _fileName;
        _lineDelta = 0;
    }

    private SourcePosition PositionAt(int offset, int line, int lineStart) =>
        new(_mappedFile, line + _lineDelta, offset - lineStart + 1);

    private SourcePosition CurrentPosition => PositionAt(_pos, _line, _lineStart);

    private char Peek(int ahead = 0) => _pos + ahead < _text.Length ? _text[_pos + ahead] : '\0';

    private bool AtEnd => _pos >= _text.Length;

    public Token Next()
    {
        bool newLine = false;
        while (true)
        {
            newLine |= SkipTrivia();
            var start = CurrentPosition;
            Token? token = AtEnd ? new Token(TokenKind.EndOfFile, "", _lastEnd ?? start, true) : Scan(start, newLine);
            if (token is null) continue;
            _last = token;
            _lastEnd = CurrentPosition;
            return token;
        }
    }

    /// <summary>The token at the current position; null when an invalid character was reported and skipped.</summary>
    private Token? Scan(SourcePosition start, bool newLine)
    {
        char c = Peek();
        if (IsIdentifierStart(c) || (c == '\\' && Peek(1) == 'u')) return ScanName(start, newLine);
        if (char.IsAsciiDigit(c) || (c == '.' && char.IsAsciiDigit(Peek(1)))) return ScanNumber(start, newLine);
        if (c == '"' || c == '\'') return ScanString(start, newLine);
        if (c == '@' && IsIdentifierStart(Peek(1)))
        {
            _pos++;
            var word = ScanName(start, newLine);
            return word with { Kind = TokenKind.ConditionalWord };
        }
        if (c == '/' && RegExpAllowed()) return ScanRegExp(start, newLine);
        foreach (string p in Punctuators)
        {
            if (string.CompareOrdinal(_text, _pos, p, 0, p.Length) == 0)
            {
                _pos += p.Length;
                return new Token(TokenKind.Punctuator, p, start, newLine);
            }
        }
        _diagnostics.Error(start, Messages.InvalidCharacter);
        _pos++;
        return null;
    }

    private bool RegExpAllowed()
    {
        if (_last is null) return true;
        return _last.Kind switch
        {
            TokenKind.Number or TokenKind.String or TokenKind.RegExp => false,
            TokenKind.Name => Keywords.IsReserved(_last) && _last.Text is not ("this" or "super" or "true" or "false" or "null"),
            TokenKind.Punctuator => _last.Text is not (")" or "]" or "}"),
            _ => true,
        };
    }

    /// <summary>Skips white space and comments; true if a line break was passed.</summary>
    private bool SkipTrivia()
    {
        bool newLine = false;
        while (!AtEnd)
        {
            char c = Peek();
            if (c == '\n' || c == '\r' || c == '\u2028' || c == '\u2029')
            {
                NewLine();
                newLine = true;
            }
            else if (IsWhiteSpace(c))
            {
                _pos++;
            }
            else if (c == '/' && Peek(1) == '/')
            {
                if (Peek(2) == '@' && (ConditionalCompilationOn || StartsConditionalCompilation()))
                {
                    _pos += 2;
                    continue;
                }
                while (!AtEnd && !IsLineTerminator(Peek())) _pos++;
            }
            else if (c == '/' && Peek(1) == '*')
            {
                if (Peek(2) == '@' && (ConditionalCompilationOn || StartsConditionalCompilation()))
                {
                    _pos += 2;
                    _ccCommentDepth++;
                    continue;
                }
                newLine |= SkipBlockComment();
            }
            else if (c == '@' && Peek(1) == '*' && Peek(2) == '/' && _ccCommentDepth > 0)
            {
                _pos += 3;
                _ccCommentDepth--;
            }
            else
            {
                break;
            }
        }
        return newLine;
    }

    /// <summary>A comment opening "/*@cc_on" or "//@cc_on" turns conditional compilation on.</summary>
    private bool StartsConditionalCompilation() => string.CompareOrdinal(_text, _pos + 2, "@cc_on", 0, 6) == 0;

    private static bool IsWhiteSpace(char c) =>
        c is ' ' or '\t' or '\v' or '\f' or '\u00A0' or '\uFEFF' || char.GetUnicodeCategory(c) == UnicodeCategory.SpaceSeparator;

    private static bool IsLineTerminator(char c) => c is '\n' or '\r' or '\u2028' or '\u2029';

    private void NewLine()
    {
        if (Peek() == '\r' && Peek(1) == '\n') _pos++;
        _pos++;
        _line++;
        _lineStart = _pos;
    }

    private bool SkipBlockComment()
    {
        var start = CurrentPosition;
        bool newLine = false;
        _pos += 2;
        while (!AtEnd)
        {
            if (Peek() == '*' && Peek(1) == '/')
            {
                _pos += 2;
                return newLine;
            }
            if (IsLineTerminator(Peek()))
            {
                NewLine();
                newLine = true;
            }
            else
            {
                _pos++;
            }
        }
        _diagnostics.Error(start, Messages.UnterminatedComment);
        // The comment took the rest of the text: what the text lacks is not told apart from it.
        _lastEnd = null;
        return newLine;
    }

    private static bool IsIdentifierStart(char c) => c == '$' || c == '_' || char.IsLetter(c);

    private static bool IsIdentifierPart(char c) =>
        IsIdentifierStart(c) || char.IsDigit(c) || char.GetUnicodeCategory(c) is UnicodeCategory.NonSpacingMark or UnicodeCategory.SpacingCombiningMark or UnicodeCategory.ConnectorPunctuation;

    private Token ScanName(SourcePosition start, bool newLine)
    {
        var sb = new StringBuilder();
        bool escaped = false;
        while (!AtEnd)
        {
            char c = Peek();
            if (c == '\\' && Peek(1) == 'u' && TryHex(_pos + 2, 4, out int code))
            {
                sb.Append((char)code);
                _pos += 6;
                escaped = true;
            }
            else if (IsIdentifierPart(c))
            {
                sb.Append(c);
                _pos++;
            }
            else
            {
                break;
            }
        }
        if (sb.Length == 0)
        {
            _diagnostics.Error(start, Messages.InvalidCharacter);
            _pos++;
        }
        return new Token(TokenKind.Name, sb.ToString(), start, newLine) { IsEscaped = escaped };
    }

    private bool TryHex(int at, int count, out int value)
    {
        value = 0;
        if (at + count > _text.Length) return false;
        for (int i = at; i < at + count; i++)
        {
            if (!char.IsAsciiHexDigit(_text[i])) return false;
            value = value * 16 + Convert.ToInt32(_text[i].ToString(), 16);
        }
        return true;
    }

    private Token ScanNumber(SourcePosition start, bool newLine)
    {
        int begin = _pos;
        double value;
        if (Peek() == '0' && (Peek(1) == 'x' || Peek(1) == 'X'))
        {
            _pos += 2;
            while (char.IsAsciiHexDigit(Peek())) _pos++;
            value = _pos - begin > 2 ? ParseRadix(begin + 2, 16) : Invalid(start);
        }
        else if (Peek() == '0' && char.IsAsciiDigit(Peek(1)) && IsOctalRun(_pos + 1))
        {
            _pos++;
            while (char.IsAsciiDigit(Peek())) _pos++;
            value = ParseRadix(begin + 1, 8);
        }
        else
        {
            while (char.IsAsciiDigit(Peek())) _pos++;
            if (Peek() == '.')
            {
                _pos++;
                while (char.IsAsciiDigit(Peek())) _pos++;
            }
            if ((Peek() == 'e' || Peek() == 'E') && (char.IsAsciiDigit(Peek(1)) || ((Peek(1) == '+' || Peek(1) == '-') && char.IsAsciiDigit(Peek(2)))))
            {
                _pos += 2;
                while (char.IsAsciiDigit(Peek())) _pos++;
            }
            value = double.Parse(_text.AsSpan(begin, _pos - begin), NumberStyles.Float, CultureInfo.InvariantCulture);
        }
        if (IsIdentifierStart(Peek()))
        {
            _diagnostics.Error(CurrentPosition, Messages.InvalidNumber);
            while (IsIdentifierPart(Peek())) _pos++;
        }
        return new Token(TokenKind.Number, _text[begin.._pos], start, newLine) { NumberValue = value };
    }

    private bool IsOctalRun(int at)
    {
        for (int i = at; i < _text.Length && char.IsAsciiDigit(_text[i]); i++)
        {
            if (_text[i] > '7') return false;
        }
        return at >= _text.Length || _text[at] != '.';
    }

    private double ParseRadix(int from, int radix)
    {
        double value = 0;
        for (int i = from; i < _pos; i++) value = value * radix + Convert.ToInt32(_text[i].ToString(), 16);
        return value;
    }

    private double Invalid(SourcePosition at)
    {
        _diagnostics.Error(at, Messages.InvalidNumber);
        return 0;
    }

    private Token ScanString(SourcePosition start, bool newLine)
    {
        int begin = _pos;
        char quote = Peek();
        _pos++;
        var sb = new StringBuilder();
        while (true)
        {
            if (AtEnd || IsLineTerminator(Peek()))
            {
                _diagnostics.Error(start, Messages.UnterminatedString);
                break;
            }
            char c = Peek();
            _pos++;
            if (c == quote) break;
            if (c == '\\') ReadEscape(sb);
            else sb.Append(c);
        }
        return new Token(TokenKind.String, _text[begin.._pos], start, newLine) { StringValue = sb.ToString() };
    }

    private void ReadEscape(StringBuilder sb)
    {
        if (AtEnd) return;
        char c = Peek();
        _pos++;
        switch (c)
        {
            case 'n': sb.Append('\n'); break;
            case 't': sb.Append('\t'); break;
            case 'r': sb.Append('\r'); break;
            case 'b': sb.Append('\b'); break;
            case 'f': sb.Append('\f'); break;
            case 'v': sb.Append('\v'); break;
            case 'x' when TryHex(_pos, 2, out int x):
                sb.Append((char)x);
                _pos += 2;
                break;
            case 'u' when TryHex(_pos, 4, out int u):
                sb.Append((char)u);
                _pos += 4;
                break;
            case '\r' or '\n' or '\u2028' or '\u2029':
                _pos--;
                NewLine();
                break;
            case >= '0' and <= '7':
                int value = c - '0';
                for (int i = 0; i < 2 && Peek() >= '0' && Peek() <= '7' && value * 8 + (Peek() - '0') < 256; i++) value = value * 8 + (_text[_pos++] - '0');
                sb.Append((char)value);
                break;
            default: sb.Append(c); break;
        }
    }

    private Token ScanRegExp(SourcePosition start, bool newLine)
    {
        int begin = _pos;
        _pos++;
        bool inClass = false;
        var pattern = new StringBuilder();
        while (true)
        {
            if (AtEnd || IsLineTerminator(Peek()))
            {
                _diagnostics.Error(start, Messages.UnterminatedRegExp);
                break;
            }
            char c = Peek();
            _pos++;
            if (c == '\\' && !AtEnd && !IsLineTerminator(Peek()))
            {
                pattern.Append(c).Append(Peek());
                _pos++;
                continue;
            }
            if (c == '[') inClass = true;
            else if (c == ']') inClass = false;
            else if (c == '/' && !inClass) break;
            pattern.Append(c);
        }
        int flagsStart = _pos;
        while (IsIdentifierPart(Peek())) _pos++;
        return new Token(TokenKind.RegExp, _text[begin.._pos], start, newLine)
        {
            StringValue = pattern.ToString(),
            RegExpFlags = _text[flagsStart.._pos],
        };
    }
}

using Ambrel.JScript.Diagnostics;

namespace Ambrel.JScript.Syntax;

/// <summary>Recursive descent parser. Reports syntax errors and recovers at statement boundaries.</summary>
public sealed partial class Parser
{
    public const int MaxNestingDepth = 2000;

    private readonly List<Token> _tokens = [];
    private readonly DiagnosticBag _diagnostics;
    private int _index;
    private int _depth;
    private int _statementDepth;

    /// <summary>Thrown after a syntax error was reported, to unwind to the enclosing statement.</summary>
    private sealed class SyntaxErrorException : Exception;

    /// <summary>Thrown when nesting is too deep; parsing stops.</summary>
    private sealed class TooDeepException : Exception;

    public Parser(TokenStream tokens, DiagnosticBag diagnostics)
    {
        _diagnostics = diagnostics;
        Token token;
        do
        {
            token = tokens.Next();
            _tokens.Add(token);
        }
        while (token.Kind != TokenKind.EndOfFile);
    }

    public static ProgramNode Parse(string text, string fileName, DiagnosticBag diagnostics, IDictionary<string, object> conditionalVariables)
    {
        var lexer = new Lexer(text, fileName, diagnostics);
        var parser = new Parser(new TokenStream(lexer, diagnostics, conditionalVariables), diagnostics);
        return parser.ParseProgram();
    }

    private Token Current => _tokens[_index];

    private Token PeekToken(int ahead = 1) => _tokens[Math.Min(_index + ahead, _tokens.Count - 1)];

    private bool AtEnd => Current.Kind == TokenKind.EndOfFile;

    private Token Advance()
    {
        Token token = Current;
        if (_index < _tokens.Count - 1) _index++;
        return token;
    }

    private bool Is(string text) => Current.Is(text);

    private bool Accept(string text)
    {
        if (!Is(text)) return false;
        Advance();
        return true;
    }

    private Token Expect(string text)
    {
        if (Is(text)) return Advance();
        throw Fail(Current, Messages.Expected(text));
    }

    private SyntaxErrorException Fail(Token at, Message message)
    {
        _diagnostics.Error(at.Position, message);
        return new SyntaxErrorException();
    }

    private string ExpectName()
    {
        if (Current.IsName && !Keywords.IsReserved(Current)) return Advance().Text;
        throw Fail(Current, Messages.ExpectedIdentifier);
    }

    /// <summary>Automatic semicolon insertion: a ';', or a line break, '}' or the end before the next token.</summary>
    private void ConsumeSemicolon()
    {
        if (Accept(";")) return;
        if (Is("}") || AtEnd || Current.NewLineBefore) return;
        throw Fail(Current, Messages.Expected(";"));
    }

    private void EnterStatement()
    {
        _statementDepth++;
        Enter();
    }

    private void LeaveStatement()
    {
        _statementDepth--;
        Leave();
    }

    private void Enter()
    {
        if (++_depth > MaxNestingDepth)
        {
            // Statements when they make most of the levels, expressions otherwise.
            _diagnostics.Error(Current.Position, _statementDepth * 2 > _depth ? Messages.StatementTooDeeplyNested : Messages.TooDeeplyNested);
            throw new TooDeepException();
        }
    }

    private void Leave() => _depth--;

    public ProgramNode ParseProgram()
    {
        var start = Current.Position;
        var body = new List<Statement>();
        try
        {
            while (!AtEnd)
            {
                if (Is("}"))
                {
                    _diagnostics.Error(Current.Position, Messages.SyntaxError);
                    Advance();
                    continue;
                }
                if (ParseStatementRecovering() is Statement s) body.Add(s);
            }
        }
        catch (TooDeepException)
        {
            // The error is reported; the rest of the file is not parsed.
        }
        return new ProgramNode(start, body);
    }

    /// <summary>Parses a statement; after a syntax error skips to a likely statement start and returns null.</summary>
    private Statement? ParseStatementRecovering()
    {
        int start = _index;
        try
        {
            return ParseStatement();
        }
        catch (SyntaxErrorException)
        {
            Synchronize(start);
            return null;
        }
    }

    private void Synchronize(int statementStart)
    {
        if (_index == statementStart && !AtEnd) Advance();
        while (!AtEnd)
        {
            if (Accept(";")) return;
            if (Is("}") || Is("{") || Current.NewLineBefore) return;
            Advance();
        }
    }

    private List<Statement> ParseStatementsUntilBrace()
    {
        var body = new List<Statement>();
        while (!Is("}") && !AtEnd)
        {
            if (ParseStatementRecovering() is Statement s) body.Add(s);
        }
        return body;
    }
}

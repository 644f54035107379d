using Ambrel.JScript.Diagnostics;

namespace Ambrel.JScript.Syntax;

/// <summary>The tokens the parser reads: the lexer's output with conditional compilation applied.</summary>
public sealed class TokenStream
{
    private readonly Lexer _lexer;
    private readonly DiagnosticBag _diagnostics;
    private readonly List<Token> _buffer = [];
    private readonly Stack<bool> _anyBranchTaken = new();
    private readonly Stack<SourcePosition> _openIfs = new();
    private readonly ConditionalExpressionEvaluator _evaluator;
    private Token? _pushedBack;

    public TokenStream(Lexer lexer, DiagnosticBag diagnostics, IDictionary<string, object> variables)
    {
        _lexer = lexer;
        _diagnostics = diagnostics;
        _evaluator = new ConditionalExpressionEvaluator(RawNext, PushBack, variables, diagnostics);
    }

    public Token Peek(int ahead = 0)
    {
        while (_buffer.Count <= ahead) _buffer.Add(Produce());
        return _buffer[ahead];
    }

    public Token Next()
    {
        Token token = Peek();
        _buffer.RemoveAt(0);
        return token;
    }

    private Token RawNext()
    {
        if (_pushedBack is null) return _lexer.Next();
        Token token = _pushedBack;
        _pushedBack = null;
        return token;
    }

    private void PushBack(Token token) => _pushedBack = token;

    private Token Produce()
    {
        while (true)
        {
            Token token = RawNext();
            if (token.Kind == TokenKind.EndOfFile && _anyBranchTaken.Count > 0)
            {
                _diagnostics.Error(_openIfs.Peek(), Messages.ExpectedEnd);
                CloseAll();
            }
            if (token.Kind != TokenKind.ConditionalWord) return token;
            if (HandleDirective(token) is Token value) return value;
        }
    }

    /// <summary>Carries out a directive; returns a token when the word is a variable reference.</summary>
    private Token? HandleDirective(Token word)
    {
        switch (word.Text)
        {
            case "cc_on":
                _lexer.ConditionalCompilationOn = true;
                return null;
            case "if":
                _lexer.ConditionalCompilationOn = true;
                bool condition = _evaluator.ReadCondition();
                _anyBranchTaken.Push(condition);
                _openIfs.Push(word.Position);
                if (!condition) SkipToNextBranch();
                return null;
            case "elif" or "else":
                if (_anyBranchTaken.Count == 0) _diagnostics.Error(word.Position, Messages.BadConditionalCompilation("'@" + word.Text + "' without '@if'"));
                else SkipToEnd();
                return null;
            case "end":
                if (_anyBranchTaken.Count == 0) _diagnostics.Error(word.Position, Messages.BadConditionalCompilation("'@end' without '@if'"));
                else Close();
                return null;
            case "set":
                _lexer.ConditionalCompilationOn = true;
                ReadSet();
                return null;
            default:
                if (!_lexer.ConditionalCompilationOn) _diagnostics.Error(word.Position, Messages.ConditionalCompilationOff);
                return _evaluator.ValueToken(word);
        }
    }

    private void Close()
    {
        _anyBranchTaken.Pop();
        _openIfs.Pop();
    }

    private void CloseAll()
    {
        _anyBranchTaken.Clear();
        _openIfs.Clear();
    }

    private void SkipToNextBranch() => SkipConditionalText(stopAtBranch: true);

    private void SkipToEnd() => SkipConditionalText(stopAtBranch: false);

    // Skips the text of a branch not taken: to the matching @end, or with stopAtBranch also to an
    // @elif whose condition holds or to an @else, at the same depth.
    private void SkipConditionalText(bool stopAtBranch)
    {
        int depth = 0;
        while (true)
        {
            Token token = RawNext();
            if (token.Kind == TokenKind.EndOfFile)
            {
                _diagnostics.Error(_openIfs.Peek(), Messages.ExpectedEnd);
                CloseAll();
                PushBack(token);
                return;
            }
            if (token.Kind != TokenKind.ConditionalWord) continue;
            switch (token.Text)
            {
                case "if":
                    depth++;
                    break;
                case "end" when depth > 0:
                    depth--;
                    break;
                case "end":
                    Close();
                    return;
                case "elif" when stopAtBranch && depth == 0:
                    if (_evaluator.ReadCondition())
                    {
                        TakeBranch();
                        return;
                    }
                    break;
                case "else" when stopAtBranch && depth == 0:
                    TakeBranch();
                    return;
            }
        }
    }

    private void TakeBranch()
    {
        _anyBranchTaken.Pop();
        _anyBranchTaken.Push(true);
    }

    private void ReadSet()
    {
        Token name = RawNext();
        if (name.Kind != TokenKind.ConditionalWord)
        {
            _diagnostics.Error(name.Position, Messages.BadConditionalCompilation("expected a variable after '@set'"));
            PushBack(name);
            return;
        }
        if (name.Text == "position")
        {
            ReadPosition();
            return;
        }
        Token equals = RawNext();
        if (!equals.Is("="))
        {
            _diagnostics.Error(equals.Position, Messages.Expected("="));
            PushBack(equals);
            return;
        }
        object value = _evaluator.ReadLineExpression(equals);
        if (name.Text == "_fast" && !Runtime.JSConvert.ToBoolean(value))
        {
            _diagnostics.Error(name.Position, Messages.NotSupported("Turning fast mode off"));
            return;
        }
        _evaluator.Assign(name.Text, value);
    }

    /// <summary>@set @position(file="...", line=N) or @set @position(end).</summary>
    private void ReadPosition()
    {
        if (!Expect("(")) return;
        Token first = RawNext();
        if (first.Is("end"))
        {
            _lexer.ResetMapping();
            Expect(")");
            return;
        }
        PushBack(first);
        string? file = null;
        int? line = null;
        while (true)
        {
            Token key = RawNext();
            if (!key.IsName || !Expect("="))
            {
                _diagnostics.Error(key.Position, Messages.BadConditionalCompilation("bad '@position'"));
                return;
            }
            Token value = RawNext();
            if (key.Text == "file" && value.Kind == TokenKind.String) file = value.StringValue;
            else if (key.Text == "line" && value.Kind == TokenKind.Number) line = (int)value.NumberValue;
            else if (key.Text != "column") _diagnostics.Error(key.Position, Messages.BadConditionalCompilation("bad '@position' argument '" + key.Text + "'"));
            Token separator = RawNext();
            if (separator.Is(")")) break;
            if (!separator.Is(","))
            {
                _diagnostics.Error(separator.Position, Messages.Expected(")"));
                PushBack(separator);
                break;
            }
        }
        _lexer.MapFollowingLines(file, line);
    }

    private bool Expect(string punctuator)
    {
        Token token = RawNext();
        if (token.Is(punctuator)) return true;
        _diagnostics.Error(token.Position, Messages.Expected(punctuator));
        PushBack(token);
        return false;
    }
}

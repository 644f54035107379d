using Ambrel.JScript.Diagnostics;
using Ambrel.JScript.Runtime;

namespace Ambrel.JScript.Syntax;

/// <summary>Reads and evaluates the expressions of @if, @elif and @set; holds the @ variables.</summary>
public sealed class ConditionalExpressionEvaluator
{
    private static readonly string[][] BinaryLevels =
    [
        ["||"], ["&&"], ["|"], ["^"], ["&"], ["==", "!=", "===", "!=="], ["<", ">", "<=", ">="], ["<<", ">>", ">>>"], ["+", "-"], ["*", "/", "%"],
    ];

    private readonly Func<Token> _next;
    private readonly Action<Token> _pushBack;
    private readonly IDictionary<string, object> _variables;
    private readonly DiagnosticBag _diagnostics;
    private const int MaxDepth = 200;
    private int _depth;
    private bool _endsAtLine;
    private Token? _last;

    public ConditionalExpressionEvaluator(Func<Token> next, Action<Token> pushBack, IDictionary<string, object> variables, DiagnosticBag diagnostics)
    {
        _next = next;
        _pushBack = pushBack;
        _variables = variables;
        _diagnostics = diagnostics;
    }

    public static Dictionary<string, object> PredefinedVariables(bool debug) => new(StringComparer.Ordinal)
    {
        ["_jscript"] = true,
        ["_jscript_version"] = 8.0,
        ["_jscript_build"] = 1.0,
        ["_win32"] = false,
        ["_win16"] = false,
        ["_mac"] = false,
        ["_x86"] = false,
        ["_alpha"] = false,
        ["_mc680x0"] = false,
        ["_PowerPC"] = false,
        ["_fast"] = true,
        ["_debug"] = debug,
    };

    public void Assign(string name, object value) => _variables[name] = value;

    /// <summary>Reads "( expression )" after @if or @elif.</summary>
    public bool ReadCondition()
    {
        Token open = _next();
        if (!open.Is("("))
        {
            _diagnostics.Error(open.Position, Messages.Expected("("));
            _pushBack(open);
            return false;
        }
        object value = ReadExpression();
        Token close = _next();
        if (!close.Is(")"))
        {
            _diagnostics.Error(close.Position, Messages.Expected(")"));
            _pushBack(close);
        }
        return JSConvert.ToBoolean(value);
    }

    public object ReadExpression() => ReadBinary(0);

    /// <summary>Reads the expression of @set after <paramref name="equals"/>; it ends with its line.</summary>
    public object ReadLineExpression(Token equals)
    {
        _endsAtLine = true;
        _last = equals;
        try
        {
            return ReadExpression();
        }
        finally
        {
            _endsAtLine = false;
        }
    }

    // The next token of the expression; with an expression that ends at its line, a token on a later
    // line is left for the script and end of file stands in for it.
    private Token Next()
    {
        Token token = _next();
        if (!_endsAtLine || (!token.NewLineBefore && token.Kind != TokenKind.EndOfFile)) return _last = token;
        _pushBack(token);
        return token with { Kind = TokenKind.EndOfFile, Text = "", Position = AfterLast(token.Position) };
    }

    private SourcePosition AfterLast(SourcePosition fallback) =>
        _last is null ? fallback : _last.Position with { Column = _last.Position.Column + _last.Text.Length };

    private void PushBack(Token token)
    {
        if (token.Kind != TokenKind.EndOfFile || !_endsAtLine) _pushBack(token);
    }

    /// <summary>The token a variable reference such as @_jscript stands for.</summary>
    public Token ValueToken(Token word)
    {
        object value = Lookup(word.Text);
        return value is bool b
            ? new Token(TokenKind.Name, b ? "true" : "false", word.Position, word.NewLineBefore)
            : new Token(TokenKind.Number, JSConvert.ToString(value), word.Position, word.NewLineBefore) { NumberValue = JSConvert.ToNumber(value) };
    }

    private object Lookup(string name) => _variables.TryGetValue(name, out object? value) ? value : double.NaN;

    private object ReadBinary(int level)
    {
        if (level == BinaryLevels.Length) return ReadUnary();
        object left = ReadBinary(level + 1);
        while (true)
        {
            Token op = Next();
            if (op.Kind != TokenKind.Punctuator || Array.IndexOf(BinaryLevels[level], op.Text) < 0)
            {
                PushBack(op);
                return left;
            }
            object right = ReadBinary(level + 1);
            left = Apply(op.Text, left, right);
        }
    }

    private object ReadUnary()
    {
        if (_depth >= MaxDepth)
        {
            Token at = Next();
            PushBack(at);
            _diagnostics.Error(at.Position, Messages.TooDeeplyNested);
            return double.NaN;
        }
        _depth++;
        try
        {
            return ReadUnaryCore();
        }
        finally
        {
            _depth--;
        }
    }

    private object ReadUnaryCore()
    {
        Token token = Next();
        switch (token.Kind)
        {
            case TokenKind.Punctuator when token.Text == "!":
                return !JSConvert.ToBoolean(ReadUnary());
            case TokenKind.Punctuator when token.Text == "-":
                return -JSConvert.ToNumber(ReadUnary());
            case TokenKind.Punctuator when token.Text == "~":
                return (double)~JSConvert.ToInt32(ReadUnary());
            case TokenKind.Punctuator when token.Text == "(":
                object inner = ReadExpression();
                Token close = Next();
                if (!close.Is(")")) _diagnostics.Error(close.Position, Messages.Expected(")"));
                return inner;
            case TokenKind.Number:
                return token.NumberValue;
            case TokenKind.String:
                return token.StringValue;
            case TokenKind.ConditionalWord:
                return Lookup(token.Text);
            case TokenKind.Name when token.Text is "true" or "false":
                return token.Text == "true";
            case TokenKind.EndOfFile:
                _diagnostics.Error(token.Position, Messages.ExpectedExpression);
                PushBack(token);
                return double.NaN;
            default:
                _diagnostics.Error(token.Position, Messages.BadConditionalCompilation("expected a constant or @ variable"));
                PushBack(token);
                return double.NaN;
        }
    }

    private static object Apply(string op, object a, object b) => op switch
    {
        "||" => JSConvert.ToBoolean(a) ? a : b,
        "&&" => JSConvert.ToBoolean(a) ? b : a,
        "==" => Operators.LooseEquals(a, b),
        "!=" => !Operators.LooseEquals(a, b),
        "===" => Operators.StrictEquals(a, b),
        "!==" => !Operators.StrictEquals(a, b),
        "<" => Operators.LessThan(a, b),
        ">" => Operators.GreaterThan(a, b),
        "<=" => Operators.LessThanOrEqual(a, b),
        ">=" => Operators.GreaterThanOrEqual(a, b),
        "+" => Operators.Add(a, b),
        "-" => Operators.Subtract(a, b),
        "*" => Operators.Multiply(a, b),
        "/" => Operators.Divide(a, b),
        "%" => Operators.Modulo(a, b),
        "|" => Operators.BitOr(a, b),
        "^" => Operators.BitXor(a, b),
        "&" => Operators.BitAnd(a, b),
        "<<" => Operators.LeftShift(a, b),
        ">>" => Operators.RightShift(a, b),
        _ => Operators.UnsignedRightShift(a, b),
    };
}

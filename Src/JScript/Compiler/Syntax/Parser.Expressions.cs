using Ambrel.JScript.Diagnostics;

namespace Ambrel.JScript.Syntax;

public sealed partial class Parser
{
    private static readonly string[][] BinaryLevels =
    [
        ["||"], ["&&"], ["|"], ["^"], ["&"],
        ["==", "!=", "===", "!=="],
        ["<", ">", "<=", ">=", "instanceof", "in"],
        ["<<", ">>", ">>>"],
        ["+", "-"],
        ["*", "/", "%"],
    ];

    private static readonly HashSet<string> AssignmentOperators = new(StringComparer.Ordinal)
    {
        "=", "+=", "-=", "*=", "/=", "%=", "<<=", ">>=", ">>>=", "&=", "|=", "^=",
    };

    private Expression ParseExpression(bool noIn = false)
    {
        var start = Current.Position;
        var first = ParseAssignment(noIn);
        if (!Is(",")) return first;
        var list = new List<Expression> { first };
        while (Accept(",")) list.Add(ParseAssignment(noIn));
        return new CommaExpression(start, list);
    }

    private Expression ParseAssignment(bool noIn)
    {
        Enter();
        try
        {
            var start = Current.Position;
            var left = ParseConditional(noIn);
            if (Current.Kind == TokenKind.Punctuator && AssignmentOperators.Contains(Current.Text))
            {
                var op = Advance();
                if (left is not (Identifier or MemberExpression or IndexExpression or CallExpression))
                {
                    _diagnostics.Error(op.Position, Messages.InvalidAssignmentTarget);
                }
                return new AssignmentExpression(start, op.Text, left, ParseAssignment(noIn));
            }
            return left;
        }
        finally
        {
            Leave();
        }
    }

    private Expression ParseConditional(bool noIn)
    {
        var start = Current.Position;
        var test = ParseBinary(0, noIn);
        if (!Accept("?")) return test;
        var whenTrue = ParseAssignment(noIn: false);
        Expect(":");
        var whenFalse = ParseAssignment(noIn);
        return new ConditionalExpression(start, test, whenTrue, whenFalse);
    }

    private Expression ParseBinary(int level, bool noIn)
    {
        if (level == BinaryLevels.Length) return ParseUnary();
        var start = Current.Position;
        var left = ParseBinary(level + 1, noIn);
        while (IsBinaryOperatorAt(level, noIn))
        {
            string op = Advance().Text;
            var right = ParseBinary(level + 1, noIn);
            left = new BinaryExpression(start, op, left, right);
        }
        return left;
    }

    private bool IsBinaryOperatorAt(int level, bool noIn)
    {
        Token token = Current;
        bool isOperator = token.Kind == TokenKind.Punctuator || (token.IsName && !token.IsEscaped && token.Text is "instanceof" or "in");
        if (!isOperator || Array.IndexOf(BinaryLevels[level], token.Text) < 0) return false;
        return !(noIn && token.Text == "in");
    }

    private Expression ParseUnary()
    {
        Enter();
        try
        {
            Token token = Current;
            bool isUnaryWord = token.IsName && !token.IsEscaped && token.Text is "delete" or "void" or "typeof";
            bool isUnaryPunctuator = token.Kind == TokenKind.Punctuator && token.Text is "!" or "~" or "+" or "-";
            if (isUnaryWord || isUnaryPunctuator)
            {
                Advance();
                return new UnaryExpression(token.Position, token.Text, ParseUnary());
            }
            if (token.Kind == TokenKind.Punctuator && token.Text is "++" or "--")
            {
                Advance();
                var operand = ParseUnary();
                CheckUpdateTarget(operand, token);
                return new UpdateExpression(token.Position, token.Text, prefix: true, operand);
            }
            return ParsePostfix();
        }
        finally
        {
            Leave();
        }
    }

    private void CheckUpdateTarget(Expression operand, Token op)
    {
        if (operand is not (Identifier or MemberExpression or IndexExpression)) _diagnostics.Error(op.Position, Messages.InvalidAssignmentTarget);
    }

    private Expression ParsePostfix()
    {
        var operand = ParseLeftHandSide();
        Token token = Current;
        if (token.Kind == TokenKind.Punctuator && token.Text is "++" or "--" && !token.NewLineBefore)
        {
            Advance();
            CheckUpdateTarget(operand, token);
            return new UpdateExpression(operand.Position, token.Text, prefix: false, operand);
        }
        return operand;
    }

    private Expression ParseLeftHandSide()
    {
        var expression = Is("new") ? ParseNew() : ParsePrimary();
        return ParseSuffixes(expression, allowCalls: true);
    }

    private Expression ParseNew()
    {
        Enter();
        try
        {
            var start = Advance().Position;
            var callee = Is("new") ? ParseNew() : ParsePrimary();
            callee = ParseSuffixes(callee, allowCalls: false);
            var elementDimensions = callee is IndexExpression ? ParseRankSpecifiers() : [];
            var arguments = Is("(") ? ParseArguments() : [];
            return new NewExpression(start, callee, arguments, elementDimensions);
        }
        finally
        {
            Leave();
        }
    }

    private Expression ParseSuffixes(Expression expression, bool allowCalls)
    {
        while (true)
        {
            if (Is("."))
            {
                Advance();
                var namePosition = Current.Position;
                if (!Current.IsName) throw Fail(Current, Messages.ExpectedIdentifier);
                expression = new MemberExpression(expression.Position, expression, Advance().Text, namePosition);
            }
            else if (Is("[") && !PeekToken().Is("]") && !PeekToken().Is(","))
            {
                Advance();
                var index = ParseExpression();
                Expect("]");
                expression = new IndexExpression(expression.Position, expression, index);
            }
            else if (allowCalls && Is("("))
            {
                expression = new CallExpression(expression.Position, expression, ParseArguments());
            }
            else
            {
                return expression;
            }
        }
    }

    private List<Expression> ParseArguments()
    {
        Expect("(");
        var arguments = new List<Expression>();
        if (!Is(")"))
        {
            do
            {
                arguments.Add(ParseAssignment(noIn: false));
            }
            while (Accept(","));
        }
        Expect(")");
        return arguments;
    }

    private Expression ParsePrimary()
    {
        Token token = Current;
        switch (token.Kind)
        {
            case TokenKind.Number:
                Advance();
                return new NumberLiteral(token.Position, token.NumberValue);
            case TokenKind.String:
                Advance();
                return new StringLiteral(token.Position, token.StringValue);
            case TokenKind.RegExp:
                Advance();
                return new RegExpLiteral(token.Position, token.StringValue, token.RegExpFlags);
            case TokenKind.Punctuator when token.Text == "(":
                Advance();
                var inner = ParseExpression();
                Expect(")");
                return inner;
            case TokenKind.Punctuator when token.Text == "[":
                return ParseArrayLiteral();
            case TokenKind.Punctuator when token.Text == "{":
                return ParseObjectLiteral();
            case TokenKind.Name:
                return ParseNamePrimary(token);
            case TokenKind.EndOfFile or TokenKind.Punctuator:
                throw Fail(token, Messages.ExpectedExpression);
            default:
                throw Fail(token, Messages.SyntaxError);
        }
    }

    private Expression ParseNamePrimary(Token token)
    {
        if (!token.IsEscaped)
        {
            switch (token.Text)
            {
                case "this": Advance(); return new ThisExpression(token.Position);
                case "super": Advance(); return new SuperExpression(token.Position);
                case "true": Advance(); return new BooleanLiteral(token.Position, true);
                case "false": Advance(); return new BooleanLiteral(token.Position, false);
                case "null": Advance(); return new NullLiteral(token.Position);
                case "function": return new FunctionExpression(token.Position, ParseFunction(DeclarationHeader.Empty, isExpression: true));
            }
            if (Keywords.IsReserved(token)) throw Fail(token, Messages.SyntaxError);
        }
        Advance();
        return new Identifier(token.Position, token.Text);
    }

    private ArrayLiteral ParseArrayLiteral()
    {
        var start = Advance().Position;
        var elements = new List<Expression?>();
        while (!Is("]"))
        {
            if (Is(","))
            {
                Advance();
                elements.Add(null);
                continue;
            }
            elements.Add(ParseAssignment(noIn: false));
            if (!Is("]")) Expect(",");
        }
        Expect("]");
        return new ArrayLiteral(start, elements);
    }

    private ObjectLiteral ParseObjectLiteral()
    {
        var start = Advance().Position;
        var properties = new List<ObjectProperty>();
        while (!Is("}"))
        {
            Token key = Current;
            string name = key.Kind switch
            {
                TokenKind.Name => key.Text,
                TokenKind.String => key.StringValue,
                TokenKind.Number => Runtime.NumberFormatter.ToString(key.NumberValue),
                _ => throw Fail(key, Messages.ExpectedIdentifier),
            };
            Advance();
            Expect(":");
            properties.Add(new ObjectProperty(name, ParseAssignment(noIn: false), key.Position));
            if (!Is("}")) Expect(",");
        }
        Expect("}");
        return new ObjectLiteral(start, properties);
    }
}

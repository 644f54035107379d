using Ambrel.JScript.Diagnostics;

namespace Ambrel.JScript.Syntax;

public sealed partial class Parser
{
    private Statement ParseStatement()
    {
        EnterStatement();
        try
        {
            return ParseStatementCore();
        }
        finally
        {
            LeaveStatement();
        }
    }

    private Statement ParseStatementCore()
    {
        Token token = Current;
        if (token.Kind == TokenKind.Punctuator)
        {
            if (token.Text == "{") return ParseBlock();
            if (token.Text == ";")
            {
                Advance();
                return new EmptyStatement(token.Position);
            }
        }
        if (token.IsName && !token.IsEscaped)
        {
            if (TryParseDeclaration() is Statement declaration) return declaration;
            switch (token.Text)
            {
                case "var": return ParseVariableStatement(DeclarationHeader.Empty, isConst: false);
                case "const": return ParseVariableStatement(DeclarationHeader.Empty, isConst: true);
                case "if": return ParseIf();
                case "do": return ParseDoWhile();
                case "while": return ParseWhile();
                case "for": return ParseFor();
                case "continue": return ParseContinue();
                case "break": return ParseBreak();
                case "return": return ParseReturn();
                case "with": return ParseWith();
                case "switch": return ParseSwitch();
                case "throw": return ParseThrow();
                case "try": return ParseTry();
                case "import": return ParseImport();
                case "debugger":
                    Advance();
                    ConsumeSemicolon();
                    return new DebuggerStatement(token.Position);
            }
            if (!Keywords.IsReserved(token) && PeekToken().Is(":")) return ParseLabeled();
        }
        var expression = ParseExpression();
        ConsumeSemicolon();
        return new ExpressionStatement(token.Position, expression);
    }

    private BlockStatement ParseBlock()
    {
        var start = Expect("{").Position;
        var body = ParseStatementsUntilBrace();
        Expect("}");
        return new BlockStatement(start, body);
    }

    private VariableStatement ParseVariableStatement(DeclarationHeader header, bool isConst, bool noIn = false, bool consumeSemicolon = true)
    {
        var start = Advance().Position;
        var declarators = new List<VariableDeclarator>();
        do
        {
            declarators.Add(ParseVariableDeclarator(noIn));
        }
        while (Accept(","));
        if (consumeSemicolon) ConsumeSemicolon();
        return new VariableStatement(header.Words.Count > 0 ? header.Words[0].Position : start, declarators, isConst, header);
    }

    private VariableDeclarator ParseVariableDeclarator(bool noIn)
    {
        var position = Current.Position;
        string name = ExpectName();
        var type = Accept(":") ? ParseType() : null;
        Expression? initializer = Accept("=") ? ParseAssignment(noIn) : null;
        return new VariableDeclarator(position, name, type, initializer);
    }

    private TypeExpression ParseType()
    {
        var position = Current.Position;
        string name = ParseDottedName();
        return new TypeExpression(position, name, ParseRankSpecifiers());
    }

    /// <summary>Empty brackets after a type name: "[]" or "[,]" (two dimensions) and so on.</summary>
    private List<int> ParseRankSpecifiers()
    {
        var dimensions = new List<int>();
        while (Is("[") && (PeekToken().Is("]") || PeekToken().Is(",")))
        {
            Advance();
            int count = 1;
            while (Accept(",")) count++;
            Expect("]");
            dimensions.Add(count);
        }
        return dimensions;
    }

    private string ParseDottedName()
    {
        if (!Current.IsName) throw Fail(Current, Messages.ExpectedIdentifier);
        string name = Advance().Text;
        while (Is(".") && PeekToken().IsName)
        {
            Advance();
            name += "." + Advance().Text;
        }
        return name;
    }

    private IfStatement ParseIf()
    {
        var start = Advance().Position;
        Expect("(");
        var test = ParseExpression();
        Expect(")");
        var then = ParseStatement();
        Statement? otherwise = Accept("else") ? ParseStatement() : null;
        return new IfStatement(start, test, then, otherwise);
    }

    private DoWhileStatement ParseDoWhile()
    {
        var start = Advance().Position;
        var body = ParseStatement();
        Expect("while");
        Expect("(");
        var test = ParseExpression();
        Expect(")");
        Accept(";");
        return new DoWhileStatement(start, body, test);
    }

    private WhileStatement ParseWhile()
    {
        var start = Advance().Position;
        Expect("(");
        var test = ParseExpression();
        Expect(")");
        return new WhileStatement(start, test, ParseStatement());
    }

    private Statement ParseFor()
    {
        var start = Advance().Position;
        Expect("(");
        Node? init = null;
        if (Is("var") || Is("const"))
        {
            var declaration = ParseVariableStatement(DeclarationHeader.Empty, Is("const"), noIn: true, consumeSemicolon: false);
            if (declaration.Declarators.Count == 1 && Accept("in"))
            {
                return ParseForInRest(start, declaration.Declarators[0]);
            }
            init = declaration;
        }
        else if (!Is(";"))
        {
            var expression = ParseExpression(noIn: true);
            if (Accept("in")) return ParseForInRest(start, expression);
            init = expression;
        }
        Expect(";");
        Expression? test = Is(";") ? null : ParseExpression();
        Expect(";");
        Expression? update = Is(")") ? null : ParseExpression();
        Expect(")");
        return new ForStatement(start, init, test, update, ParseStatement());
    }

    private ForInStatement ParseForInRest(SourcePosition start, Node left)
    {
        var collection = ParseExpression();
        Expect(")");
        return new ForInStatement(start, left, collection, ParseStatement());
    }

    private string? ParseOptionalLabel()
    {
        if (Current.IsName && !Keywords.IsReserved(Current) && !Current.NewLineBefore) return Advance().Text;
        return null;
    }

    private ContinueStatement ParseContinue()
    {
        var start = Advance().Position;
        string? label = ParseOptionalLabel();
        ConsumeSemicolon();
        return new ContinueStatement(start, label);
    }

    private BreakStatement ParseBreak()
    {
        var start = Advance().Position;
        string? label = ParseOptionalLabel();
        ConsumeSemicolon();
        return new BreakStatement(start, label);
    }

    private ReturnStatement ParseReturn()
    {
        var start = Advance().Position;
        Expression? value = Is(";") || Is("}") || AtEnd || Current.NewLineBefore ? null : ParseExpression();
        ConsumeSemicolon();
        return new ReturnStatement(start, value);
    }

    private WithStatement ParseWith()
    {
        var start = Advance().Position;
        Expect("(");
        var target = ParseExpression();
        Expect(")");
        return new WithStatement(start, target, ParseStatement());
    }

    private SwitchStatement ParseSwitch()
    {
        var start = Advance().Position;
        Expect("(");
        var discriminant = ParseExpression();
        Expect(")");
        Expect("{");
        var cases = new List<SwitchCase>();
        while (!Is("}") && !AtEnd)
        {
            var casePosition = Current.Position;
            Expression? test = null;
            if (Accept("default"))
            {
                if (cases.Any(c => c.Test is null)) _diagnostics.Error(casePosition, Messages.Generic("JS1359", "More than one 'default' in a switch statement"));
            }
            else
            {
                Expect("case");
                test = ParseExpression();
            }
            Expect(":");
            var body = new List<Statement>();
            while (!Is("case") && !Is("default") && !Is("}") && !AtEnd)
            {
                if (ParseStatementRecovering() is Statement s) body.Add(s);
            }
            cases.Add(new SwitchCase(casePosition, test, body));
        }
        Expect("}");
        return new SwitchStatement(start, discriminant, cases);
    }

    private ThrowStatement ParseThrow()
    {
        var start = Advance().Position;
        if (Current.NewLineBefore || Is(";") || Is("}")) throw Fail(Current, Messages.ExpectedExpression);
        var value = ParseExpression();
        ConsumeSemicolon();
        return new ThrowStatement(start, value);
    }

    private TryStatement ParseTry()
    {
        var start = Advance().Position;
        var block = ParseBlock();
        VariableDeclarator? variable = null;
        BlockStatement? handler = null;
        BlockStatement? finalizer = null;
        if (Is("catch"))
        {
            Advance();
            Expect("(");
            var position = Current.Position;
            string name = ExpectName();
            var type = Accept(":") ? ParseType() : null;
            Expect(")");
            variable = new VariableDeclarator(position, name, type, null);
            handler = ParseBlock();
        }
        if (Accept("finally")) finalizer = ParseBlock();
        if (handler is null && finalizer is null) throw Fail(Current, Messages.Expected("catch"));
        return new TryStatement(start, block, variable, handler, finalizer);
    }

    private ImportStatement ParseImport()
    {
        var start = Advance().Position;
        var namePosition = Current.Position;
        string name = ParseDottedName();
        ConsumeSemicolon();
        return new ImportStatement(start, name, namePosition);
    }

    private LabeledStatement ParseLabeled()
    {
        var start = Current.Position;
        string label = Advance().Text;
        Advance();
        return new LabeledStatement(start, label, ParseStatement());
    }
}

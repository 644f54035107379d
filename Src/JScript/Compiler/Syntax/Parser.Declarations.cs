using Ambrel.JScript.Diagnostics;

namespace Ambrel.JScript.Syntax;

public sealed partial class Parser
{
    private static readonly HashSet<string> DeclarationWords = new(StringComparer.Ordinal)
    {
        "class", "interface", "function", "var", "const", "enum", "package",
    };

    private static readonly Dictionary<string, Modifiers> ModifierValues = new(StringComparer.Ordinal)
    {
        ["public"] = Modifiers.Public,
        ["private"] = Modifiers.Private,
        ["protected"] = Modifiers.Protected,
        ["internal"] = Modifiers.Internal,
        ["static"] = Modifiers.Static,
        ["abstract"] = Modifiers.Abstract,
        ["final"] = Modifiers.Final,
        ["override"] = Modifiers.Override,
        ["hide"] = Modifiers.Hide,
        ["expando"] = Modifiers.Expando,
    };

    private static bool IsDeclarationWord(Token token) =>
        token.IsName && !token.IsEscaped && DeclarationWords.Contains(token.Text);

    /// <summary>A declaration with optional attributes and modifiers; null (nothing consumed) if none starts here.</summary>
    private Statement? TryParseDeclaration()
    {
        int start = _index;
        var header = TryParseHeader();
        if (header is null || !IsDeclarationWord(Current))
        {
            _index = start;
            return null;
        }
        return ParseDeclaration(header);
    }

    private DeclarationHeader? TryParseHeader()
    {
        var attributes = new List<AttributeNode>();
        var words = new List<(string, SourcePosition)>();
        var modifiers = Modifiers.None;
        while (Current.IsName && !Current.IsEscaped && !IsDeclarationWord(Current))
        {
            if (ModifierValues.TryGetValue(Current.Text, out var modifier))
            {
                if ((modifiers & modifier) != 0) _diagnostics.Error(Current.Position, Messages.Generic("JS1354", "Duplicate modifier '" + Current.Text + "'"));
                modifiers |= modifier;
                words.Add((Current.Text, Current.Position));
                Advance();
                continue;
            }
            if (Keywords.IsReserved(Current) || TryParseAttribute() is not AttributeNode attribute) return null;
            attributes.Add(attribute);
        }
        return new DeclarationHeader(modifiers, attributes, words);
    }

    /// <summary>Name or Name(arguments), followed on the same line by more of a declaration.</summary>
    private AttributeNode? TryParseAttribute()
    {
        var position = Current.Position;
        string name = ParseDottedName();
        bool hasArguments = Is("(") && !Current.NewLineBefore;
        Token following = hasArguments ? TokenAfterParentheses(_index) : Current;
        if (!following.IsName || (following.NewLineBefore && !IsDeclarationWord(following))) return null;
        var arguments = new List<Expression>();
        if (hasArguments)
        {
            try
            {
                arguments = ParseArguments();
            }
            catch (SyntaxErrorException)
            {
                return null;
            }
        }
        return new AttributeNode(position, name, arguments);
    }

    /// <summary>The token after the parenthesis that closes the one at <paramref name="open"/>, found without parsing.</summary>
    private Token TokenAfterParentheses(int open)
    {
        int depth = 0;
        for (int i = open; i < _tokens.Count; i++)
        {
            if (_tokens[i].Is("(")) depth++;
            else if (_tokens[i].Is(")") && --depth == 0) return _tokens[Math.Min(i + 1, _tokens.Count - 1)];
        }
        return _tokens[^1];
    }

    private Statement ParseDeclaration(DeclarationHeader header)
    {
        return Current.Text switch
        {
            "class" => ParseClass(header, isInterface: false),
            "interface" => ParseClass(header, isInterface: true),
            "function" => ParseFunctionDeclaration(header),
            "var" => ParseVariableStatement(header, isConst: false),
            "const" => ParseVariableStatement(header, isConst: true),
            "enum" => ParseEnum(header),
            _ => ParsePackage(header),
        };
    }

    private FunctionDeclaration ParseFunctionDeclaration(DeclarationHeader header)
    {
        var start = header.Words.Count > 0 ? header.Words[0].Position : Current.Position;
        var function = ParseFunction(header, isExpression: false);
        return new FunctionDeclaration(start, function);
    }

    /// <summary>function [get|set] [name] (parameters) [: type] { body } — the body may be missing for abstract methods.</summary>
    private FunctionNode ParseFunction(DeclarationHeader header, bool isExpression)
    {
        var start = Expect("function").Position;
        var accessor = AccessorKind.None;
        if (Current.IsName && Current.Text is "get" or "set" && PeekToken().IsName)
        {
            accessor = Current.Text == "get" ? AccessorKind.Getter : AccessorKind.Setter;
            Advance();
        }
        string? name = null;
        if (!isExpression || Current.IsName) name = ExpectName();
        var parameters = ParseParameters();
        var returnType = Accept(":") ? ParseType() : null;
        IReadOnlyList<Statement>? body = null;
        if (Is("{"))
        {
            Advance();
            body = ParseStatementsUntilBrace();
            Expect("}");
        }
        else if (isExpression)
        {
            throw Fail(Current, Messages.Expected("{"));
        }
        else
        {
            ConsumeSemicolon();
        }
        return new FunctionNode(start, name, parameters, returnType, body, header, accessor);
    }

    private List<Parameter> ParseParameters()
    {
        Expect("(");
        var parameters = new List<Parameter>();
        if (!Is(")"))
        {
            do
            {
                var position = Current.Position;
                bool isParamArray = Accept("...");
                string name = ExpectName();
                var type = Accept(":") ? ParseType() : null;
                if (isParamArray && (type is null || type.ArrayRank == 0 || type.Dimensions[0] != 1)) throw Fail(Current, Messages.Generic("JS1355", "A parameter array must have a one-dimensional array type"));
                parameters.Add(new Parameter(position, name, type, isParamArray));
                if (isParamArray && !Is(")")) throw Fail(Current, Messages.Generic("JS1356", "A parameter array must be the last parameter"));
            }
            while (Accept(","));
        }
        Expect(")");
        return parameters;
    }

    private ClassDeclaration ParseClass(DeclarationHeader header, bool isInterface)
    {
        var start = header.Words.Count > 0 ? header.Words[0].Position : Current.Position;
        Advance();
        string name = ExpectName();
        TypeExpression? baseType = null;
        var interfaces = new List<TypeExpression>();
        if (Accept("extends"))
        {
            if (isInterface) interfaces.Add(ParseType());
            else baseType = ParseType();
        }
        if (Current.Is("implements"))
        {
            Advance();
            do
            {
                interfaces.Add(ParseType());
            }
            while (Accept(","));
        }
        Expect("{");
        var members = new List<Statement>();
        while (!Is("}") && !AtEnd)
        {
            if (ParseMemberRecovering(name) is Statement member) members.Add(member);
        }
        Expect("}");
        return new ClassDeclaration(start, name, baseType, interfaces, members, isInterface, header);
    }

    private Statement? ParseMemberRecovering(string className)
    {
        int start = _index;
        try
        {
            if (Accept(";")) return null;
            if (Is("static") && PeekToken().IsName && PeekToken().Text == className && PeekToken(2).Is("{")) return ParseStaticInitializer();
            var header = TryParseHeader();
            if (header is null || !IsDeclarationWord(Current)) throw Fail(Current, Messages.Generic("JS1357", "Expected a member declaration"));
            return ParseDeclaration(header);
        }
        catch (SyntaxErrorException)
        {
            Synchronize(start);
            return null;
        }
    }

    /// <summary>static ClassName { ... }: code run once when the class is first used.</summary>
    private FunctionDeclaration ParseStaticInitializer()
    {
        var start = Current.Position;
        var words = new List<(string, SourcePosition)> { (Advance().Text, start) };
        string name = Advance().Text;
        Expect("{");
        var body = ParseStatementsUntilBrace();
        Expect("}");
        var header = new DeclarationHeader(Modifiers.Static, [], words);
        return new FunctionDeclaration(start, new FunctionNode(start, name, [], null, body, header, AccessorKind.None));
    }

    private EnumDeclaration ParseEnum(DeclarationHeader header)
    {
        var start = header.Words.Count > 0 ? header.Words[0].Position : Current.Position;
        Advance();
        string name = ExpectName();
        var baseType = Accept(":") ? ParseType() : null;
        Expect("{");
        var members = new List<EnumMember>();
        while (!Is("}"))
        {
            var position = Current.Position;
            string member = ExpectName();
            Expression? value = Accept("=") ? ParseAssignment(noIn: false) : null;
            members.Add(new EnumMember(member, value, position));
            if (!Accept(",")) break;
        }
        Expect("}");
        return new EnumDeclaration(start, name, baseType, members, header);
    }

    private PackageDeclaration ParsePackage(DeclarationHeader header)
    {
        var start = Advance().Position;
        if (header.Words.Count > 0 || header.Attributes.Count > 0) _diagnostics.Error(start, Messages.Generic("JS1358", "A package cannot have modifiers or attributes"));
        string name = ParseDottedName();
        Expect("{");
        var body = ParseStatementsUntilBrace();
        Expect("}");
        return new PackageDeclaration(start, name, body);
    }
}

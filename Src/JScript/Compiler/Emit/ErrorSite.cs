using Ambrel.JScript.Binding;
using Microsoft.CodeAnalysis;
using Microsoft.CodeAnalysis.CSharp;
using Microsoft.CodeAnalysis.CSharp.Syntax;

namespace Ambrel.JScript.Emit;

/// <summary>
/// The lowered code a Roslyn error is about: the syntax node at its location, what the semantic model knows of
/// it, and the names found there as the script writes them. <see cref="Occurrence"/> tells apart errors of one id
/// at one place (each missing member of a class is its own error at the class).
/// </summary>
internal sealed class ErrorSite
{
    private static readonly SymbolDisplayFormat MemberFormat = SymbolDisplayFormat.CSharpShortErrorMessageFormat;
    private static readonly SymbolDisplayFormat TypeFormat = SymbolDisplayFormat.CSharpErrorMessageFormat;

    private ErrorSite(SyntaxNode? node, SemanticModel? model, Compilation? compilation, int occurrence)
    {
        Node = node;
        Model = model;
        Compilation = compilation;
        Occurrence = occurrence;
    }

    public SyntaxNode? Node { get; }

    public SemanticModel? Model { get; }

    public Compilation? Compilation { get; }

    public int Occurrence { get; }

    public static ErrorSite Of(Diagnostic diagnostic, Compilation? compilation, SemanticModel? model, int occurrence)
    {
        if (diagnostic.Location.SourceTree is not { } tree) return new ErrorSite(null, null, compilation, occurrence);
        var node = tree.GetRoot().FindNode(diagnostic.Location.SourceSpan, getInnermostNodeForTie: true);
        if (node is ArgumentSyntax argument) node = argument.Expression;
        if (node is AttributeArgumentSyntax attributeArgument) node = attributeArgument.Expression;
        return new ErrorSite(node, model, compilation, occurrence);
    }

    /// <summary>The node's expression type, or the type it names.</summary>
    public ITypeSymbol? Type(SyntaxNode? node) => node is null || Model is null ? null : Model.GetTypeInfo(node).Type;

    /// <summary>The type an expression is converted to.</summary>
    public ITypeSymbol? ConvertedType(SyntaxNode? node) => node is null || Model is null ? null : Model.GetTypeInfo(node).ConvertedType;

    /// <summary>What the node refers to, or the candidates Roslyn tried when it refers to nothing.</summary>
    public IReadOnlyList<ISymbol> Referenced(SyntaxNode? node)
    {
        if (node is null || Model is null) return [];
        var info = Model.GetSymbolInfo(node);
        return info.Symbol is { } symbol ? [symbol] : info.CandidateSymbols;
    }

    /// <summary>What the node or its nearest declaring ancestor declares.</summary>
    public ISymbol? Declared()
    {
        if (Model is null) return null;
        foreach (var node in Node?.AncestorsAndSelf() ?? [])
        {
            if (node is MemberDeclarationSyntax or AccessorDeclarationSyntax or VariableDeclaratorSyntax or EnumMemberDeclarationSyntax
                && Model.GetDeclaredSymbol(node) is { } symbol)
            {
                return symbol;
            }
        }
        return null;
    }

    /// <summary>What the node itself declares.</summary>
    public ISymbol? DeclaredHere() => Node is null || Model is null ? null : Model.GetDeclaredSymbol(Node);

    /// <summary>The class or interface the node is in.</summary>
    public INamedTypeSymbol? EnclosingType() =>
        Node?.AncestorsAndSelf().OfType<BaseTypeDeclarationSyntax>().FirstOrDefault() is { } declaration && Model is not null
            ? Model.GetDeclaredSymbol(declaration)
            : null;

    /// <summary>A member as the script writes it ("A.m(int)"); null for a name the lowering made up.</summary>
    public static string? MemberName(ISymbol? symbol) => symbol is null ? null : ScriptNameOf(symbol.ToDisplayString(MemberFormat));

    /// <summary>A type as the script writes it, with its namespace ("System.Text.StringBuilder").</summary>
    public static string? TypeName(ITypeSymbol? type) => type is null ? null : ScriptNameOf(type.ToDisplayString(TypeFormat));

    /// <summary>A bare name as the script writes it.</summary>
    public static string? SimpleName(string? cSharp) => cSharp is null ? null : ScriptNameOf(cSharp);

    /// <summary>A name or type written in the lowered code, as the script writes it.</summary>
    public static string? Written(SyntaxNode? node) => node is null ? null : ScriptNameOf(node.ToString());

    private static string? ScriptNameOf(string cSharp) => ScriptTypeNames.IsGenerated(cSharp) ? null : ScriptTypeNames.Of(cSharp);

    /// <summary>The name the node ends with: the member of a member access, the identifier itself.</summary>
    public static string? LastName(SyntaxNode? node) => node switch
    {
        SimpleNameSyntax name => name.Identifier.ValueText,
        MemberAccessExpressionSyntax access => access.Name.Identifier.ValueText,
        MemberBindingExpressionSyntax binding => binding.Name.Identifier.ValueText,
        QualifiedNameSyntax qualified => qualified.Right.Identifier.ValueText,
        AliasQualifiedNameSyntax alias => alias.Name.Identifier.ValueText,
        InvocationExpressionSyntax call => LastName(call.Expression),
        _ => null,
    };

    /// <summary>The arguments of the call, creation, attribute or constructor initializer the node is in.</summary>
    public static (SyntaxNode Call, int Count)? EnclosingCall(SyntaxNode? node)
    {
        foreach (var ancestor in node?.AncestorsAndSelf() ?? [])
        {
            switch (ancestor)
            {
                case InvocationExpressionSyntax call: return (call, call.ArgumentList.Arguments.Count);
                case BaseObjectCreationExpressionSyntax creation: return (creation, creation.ArgumentList?.Arguments.Count ?? 0);
                case ConstructorInitializerSyntax initializer: return (initializer, initializer.ArgumentList.Arguments.Count);
                case ElementAccessExpressionSyntax access: return (access, access.ArgumentList.Arguments.Count);
                case AttributeSyntax attribute: return (attribute, attribute.ArgumentList?.Arguments.Count ?? 0);
                case StatementSyntax or MemberDeclarationSyntax: return null;
            }
        }
        return null;
    }

    /// <summary>The member <paramref name="member"/> overrides, or the base member of its name it meant to.</summary>
    public static ISymbol? Overridden(ISymbol member)
    {
        if (member is IMethodSymbol { MethodKind: MethodKind.PropertyGet or MethodKind.PropertySet, AssociatedSymbol: { } owner }) member = owner;
        ISymbol? direct = member switch
        {
            IMethodSymbol method => method.OverriddenMethod,
            IPropertySymbol property => property.OverriddenProperty,
            _ => null,
        };
        if (direct is not null) return direct;
        for (var type = member.ContainingType?.BaseType; type is not null; type = type.BaseType)
        {
            var sameKind = type.GetMembers(member.Name).Where(m => m.Kind == member.Kind).ToList();
            var match = sameKind.FirstOrDefault(m => SameParameters(m, member)) ?? sameKind.FirstOrDefault();
            if (match is not null) return match;
        }
        return null;
    }

    private static bool SameParameters(ISymbol a, ISymbol b) =>
        a is IMethodSymbol m && b is IMethodSymbol n
            ? m.Parameters.Select(p => p.Type).SequenceEqual(n.Parameters.Select(p => p.Type), SymbolEqualityComparer.Default)
            : true;

    /// <summary>C#'s word for an access level.</summary>
    public static string AccessWord(Accessibility access) => access switch
    {
        Accessibility.Public => "public",
        Accessibility.Protected => "protected",
        Accessibility.Internal => "internal",
        Accessibility.ProtectedOrInternal => "protected internal",
        Accessibility.ProtectedAndInternal => "private protected",
        _ => "private",
    };

    /// <summary>The constant the node stands for, as the script writes it.</summary>
    public string? Constant(SyntaxNode? node)
    {
        if (node is null || Model is null) return null;
        var constant = Model.GetConstantValue(node);
        return !constant.HasValue ? null : constant.Value switch
        {
            null => "null",
            string s => SymbolDisplay.FormatLiteral(s, quote: true),
            char c => SymbolDisplay.FormatLiteral(c, quote: true),
            bool b => b ? "true" : "false",
            IFormattable number => number.ToString(null, System.Globalization.CultureInfo.InvariantCulture),
            var other => other.ToString(),
        };
    }

    /// <summary>The operator the node applies.</summary>
    public static string? OperatorOf(SyntaxNode? node) => node switch
    {
        BinaryExpressionSyntax binary => binary.OperatorToken.Text,
        AssignmentExpressionSyntax assignment => assignment.OperatorToken.Text,
        PrefixUnaryExpressionSyntax prefix => prefix.OperatorToken.Text,
        PostfixUnaryExpressionSyntax postfix => postfix.OperatorToken.Text,
        MemberAccessExpressionSyntax access => access.OperatorToken.Text,
        _ => null,
    };
}

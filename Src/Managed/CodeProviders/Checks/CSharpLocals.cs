using Microsoft.CodeAnalysis;
using Microsoft.CodeAnalysis.CSharp;
using Microsoft.CodeAnalysis.CSharp.Syntax;

namespace Ambrel.CodeProviders.Checks;

/// <summary>What the syntax alone tells of a C# tree's variables, erring on the side of "unknown".</summary>
internal static class CSharpLocals
{
    /// <summary>
    /// Whether the name stands for a value, not a method: a local variable or parameter declared in an
    /// enclosing scope before it, or else a field or property of the type it is declared in.
    /// </summary>
    public static bool IsValueInScope(IdentifierNameSyntax name)
    {
        string text = name.Identifier.ValueText;
        SyntaxNode child = name;
        for (SyntaxNode? scope = name.Parent; scope != null; child = scope, scope = scope.Parent)
        {
            IEnumerable<SyntaxNode> earlier = scope.ChildNodes().TakeWhile(node => node != child);
            if (scope is BlockSyntax or SwitchSectionSyntax && earlier.OfType<LocalFunctionStatementSyntax>().Any(f => f.Identifier.ValueText == text))
                return false;
            if (DeclaresVariable(scope, child, earlier, text))
                return true;
            if (scope is TypeDeclarationSyntax type)
                return IsFieldOrProperty(type, text);
        }
        return false;
    }

    private static bool IsFieldOrProperty(TypeDeclarationSyntax type, string name) =>
        type.Members.Any(member => member switch
        {
            BaseFieldDeclarationSyntax field => Declares(field.Declaration, name),
            PropertyDeclarationSyntax property => property.Identifier.ValueText == name,
            _ => false,
        })
        && !type.Members.OfType<MethodDeclarationSyntax>().Any(method => method.Identifier.ValueText == name);

    private static bool DeclaresVariable(SyntaxNode scope, SyntaxNode child, IEnumerable<SyntaxNode> earlier, string text) => scope switch
    {
        BlockSyntax or SwitchSectionSyntax => earlier.OfType<LocalDeclarationStatementSyntax>()
            .Any(declaration => Declares(declaration.Declaration, text)),
        CompilationUnitSyntax unit => unit.Members.TakeWhile(member => member != child).OfType<GlobalStatementSyntax>()
            .Any(global => global.Statement is LocalDeclarationStatementSyntax declaration && Declares(declaration.Declaration, text)),
        ForStatementSyntax loop => loop.Declaration is { } declaration && Declares(declaration, text),
        CommonForEachStatementSyntax loop => loop is ForEachStatementSyntax each && each.Identifier.ValueText == text,
        UsingStatementSyntax usingStatement => usingStatement.Declaration is { } declaration && Declares(declaration, text),
        BaseMethodDeclarationSyntax method => HasParameter(method.ParameterList, text),
        LocalFunctionStatementSyntax function => HasParameter(function.ParameterList, text),
        ParenthesizedLambdaExpressionSyntax lambda => HasParameter(lambda.ParameterList, text),
        SimpleLambdaExpressionSyntax lambda => lambda.Parameter.Identifier.ValueText == text,
        AnonymousMethodExpressionSyntax method => method.ParameterList is { } list && HasParameter(list, text),
        _ => false,
    };

    /// <summary>
    /// Whether the block may assign a variable declared outside it (or a field of a struct's
    /// this): an assignment, increment or ref/out argument whose target is not plainly a member of
    /// another object or an array element.
    /// </summary>
    public static bool AssignsVariables(BlockSyntax block) =>
        block.DescendantNodes(node => node is not (AnonymousFunctionExpressionSyntax or LocalFunctionStatementSyntax))
            .Any(node => node switch
            {
                AssignmentExpressionSyntax assignment => MayBeVariable(assignment.Left),
                PrefixUnaryExpressionSyntax { RawKind: (int)SyntaxKind.PreIncrementExpression or (int)SyntaxKind.PreDecrementExpression } unary =>
                    MayBeVariable(unary.Operand),
                PostfixUnaryExpressionSyntax { RawKind: (int)SyntaxKind.PostIncrementExpression or (int)SyntaxKind.PostDecrementExpression } unary =>
                    MayBeVariable(unary.Operand),
                ArgumentSyntax { RefKindKeyword.RawKind: (int)SyntaxKind.RefKeyword or (int)SyntaxKind.OutKeyword } argument =>
                    MayBeVariable(argument.Expression),
                _ => false,
            });

    // "_ = e" is taken for a discard (as the JScript lowering writes it), not for a variable named _.
    private static bool MayBeVariable(ExpressionSyntax target) => target switch
    {
        MemberAccessExpressionSyntax access => access.Expression is ThisExpressionSyntax,
        ElementAccessExpressionSyntax => false,
        IdentifierNameSyntax { Identifier.ValueText: "_" } => false,
        _ => true,
    };

    private static bool Declares(VariableDeclarationSyntax declaration, string name) =>
        declaration.Variables.Any(variable => variable.Identifier.ValueText == name);

    private static bool HasParameter(BaseParameterListSyntax list, string name) =>
        list.Parameters.Any(parameter => parameter.Identifier.ValueText == name);
}

using Microsoft.CodeAnalysis;
using Microsoft.CodeAnalysis.CSharp;
using Microsoft.CodeAnalysis.CSharp.Syntax;

namespace Ambrel.CodeProviders.Checks;

/// <summary>What the syntax alone tells of a C# tree's variables, erring on the side of "unknown".</summary>
internal static class CSharpLocals
{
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
}

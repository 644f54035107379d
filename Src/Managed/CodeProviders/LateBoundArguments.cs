using Microsoft.CodeAnalysis;
using Microsoft.CodeAnalysis.Operations;
using Microsoft.CodeAnalysis.VisualBasic;
using Microsoft.CodeAnalysis.VisualBasic.Syntax;

namespace Ambrel.CodeProviders;

/// <summary>
/// VB passes a late-bound member access given as an argument by reference and assigns it afterwards, a write
/// to the object the script never asked for. In parentheses the argument is a value, as the object's own
/// late binding would take it.
/// </summary>
internal static class LateBoundArguments
{
    public static Compilation PassByValue(Compilation compilation)
    {
        foreach (SyntaxTree tree in compilation.SyntaxTrees)
        {
            SyntaxNode root = tree.GetRoot();
            var candidates = root.DescendantNodes().OfType<SimpleArgumentSyntax>()
                .Select(argument => argument.Expression)
                .Where(expression => expression is MemberAccessExpressionSyntax or InvocationExpressionSyntax)
                .ToList();
            if (candidates.Count == 0)
                continue;
            SemanticModel model = compilation.GetSemanticModel(tree);
            var lateBound = candidates.Where(expression => IsLateBound(model.GetOperation(expression))).ToList();
            if (lateBound.Count == 0)
                continue;
            SyntaxNode rewritten = root.ReplaceNodes(lateBound, (_, expression) =>
                SyntaxFactory.ParenthesizedExpression(expression.WithoutTrivia()).WithTriviaFrom(expression));
            compilation = compilation.ReplaceSyntaxTree(tree, tree.WithRootAndOptions(rewritten, tree.Options));
        }
        return compilation;
    }

    private static bool IsLateBound(IOperation? operation) =>
        operation is IDynamicMemberReferenceOperation or IDynamicInvocationOperation;
}

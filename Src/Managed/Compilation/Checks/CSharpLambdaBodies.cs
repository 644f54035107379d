using Microsoft.CodeAnalysis;
using Microsoft.CodeAnalysis.CSharp.Syntax;

namespace Ambrel.CodeProviders.Checks;

/// <summary>What an expression lambda's body is once bound: whether the delegate returns it, or the lambda is data.</summary>
internal enum LambdaBody
{
    /// <summary>Not bound (the code has errors there): the compile reports them.</summary>
    Unknown,
    Value,
    NoValue,
    /// <summary>Converted to an expression tree: it stays as written, with nothing inside it checked.</summary>
    ExpressionTree,
}

/// <summary>
/// Binds a tree's expression lambdas, which the syntax alone cannot tell apart: "x => F(x)" returns
/// F's value for a Func and drops it for an Action. The tree is bound only once a lambda asks.
/// </summary>
internal sealed class CSharpLambdaBodies(SyntaxTree tree, Compilation? bound)
{
    private SemanticModel? model;

    public LambdaBody Of(LambdaExpressionSyntax lambda)
    {
        if (bound is null || !bound.ContainsSyntaxTree(tree))
            return LambdaBody.Unknown;
        model ??= bound.GetSemanticModel(tree);
        if (model.GetTypeInfo(lambda).ConvertedType is { } converted && IsExpressionTree(converted))
            return LambdaBody.ExpressionTree;
        if (model.GetSymbolInfo(lambda).Symbol is not IMethodSymbol method)
            return LambdaBody.Unknown;
        // An async lambda returns a value when its task has one: Task<T>, ValueTask<T>.
        bool returns = method.IsAsync ? method.ReturnType is INamedTypeSymbol { IsGenericType: true } : !method.ReturnsVoid;
        return returns ? LambdaBody.Value : LambdaBody.NoValue;
    }

    private static bool IsExpressionTree(ITypeSymbol type)
    {
        for (ITypeSymbol? t = type; t is not null; t = t.BaseType)
        {
            if (t is { Name: "Expression", ContainingNamespace: { Name: "Expressions", ContainingNamespace: { Name: "Linq", ContainingNamespace: { Name: "System", ContainingNamespace.IsGlobalNamespace: true } } } })
                return true;
        }
        return false;
    }
}

using System.Collections.Concurrent;
using System.Reflection;
using Microsoft.CodeAnalysis;
using Microsoft.CodeAnalysis.Text;

namespace Ambrel.CodeProviders.Checks;

/// <summary>
/// Where a tree has nodes that a checks rewriter changes: the kinds its own Visit methods take. The rewriter
/// visits only the nodes that hold one, and leaves every other subtree as it is, unvisited.
/// </summary>
internal sealed class CheckTargets
{
    private readonly int[] starts;

    private CheckTargets(int[] starts)
    {
        this.starts = starts;
    }

    /// <summary>The target nodes of <paramref name="root"/> for <paramref name="rewriter"/>.</summary>
    public static CheckTargets Of(SyntaxNode root, Kinds rewriter) =>
        new([.. root.DescendantNodesAndSelf().Where(rewriter.IsTarget).Select(node => node.SpanStart)]);

    /// <summary>Whether a target node starts within the span (its end included, for nodes without text).</summary>
    public bool AnyWithin(TextSpan span)
    {
        int index = Array.BinarySearch(starts, span.Start);
        if (index < 0)
            index = ~index;
        return index < starts.Length && starts[index] <= span.End;
    }

    /// <summary>The node kinds a rewriter type changes: the parameter types of the Visit methods it declares, and any named.</summary>
    internal sealed class Kinds(Type rewriter, params Type[] more)
    {
        private readonly Type[] declared =
        [
            .. rewriter.GetMethods(BindingFlags.Public | BindingFlags.Instance | BindingFlags.DeclaredOnly)
                .Where(method => method.Name.StartsWith("Visit", StringComparison.Ordinal))
                .Select(method => method.GetParameters() is [var parameter] ? parameter.ParameterType : null)
                .OfType<Type>()
                .Where(type => type.IsSubclassOf(typeof(SyntaxNode))),
            .. more,
        ];

        private readonly ConcurrentDictionary<Type, bool> byNodeType = new();

        public bool IsTarget(SyntaxNode node) =>
            byNodeType.GetOrAdd(node.GetType(), type => declared.Any(kind => kind.IsAssignableFrom(type)));
    }
}

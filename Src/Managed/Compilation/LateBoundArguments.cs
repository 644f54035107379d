using System.Collections.Immutable;
using System.Reflection.Metadata;
using System.Reflection.PortableExecutable;
using System.Runtime.CompilerServices;
using Microsoft.CodeAnalysis;
using Microsoft.CodeAnalysis.Operations;
using Microsoft.CodeAnalysis.Text;
using Microsoft.CodeAnalysis.VisualBasic.Syntax;

namespace Ambrel.CodeProviders;

/// <summary>
/// VB passes a late-bound member access given as an argument by reference and assigns it afterwards, a write
/// to the object the script never asked for. In parentheses the argument is a value, as the object's own
/// late binding would take it. Positions in a rewritten source map back to the source as written.
/// </summary>
internal static class LateBoundArguments
{
    private const string LateBindingNamespace = "Microsoft.VisualBasic.CompilerServices";
    private const string LateBindingType = "NewLateBinding";

    private static readonly ConditionalWeakTable<SyntaxTree, Rewrite> Rewrites = new();

    /// <summary>
    /// <see cref="PassByValue(Compilation)"/> of a compilation whose image, emitted as it is, is given: an image
    /// that makes no late-bound call has no late-bound argument, and its compilation is not bound a second time.
    /// </summary>
    public static Compilation PassByValue(Compilation compilation, ImmutableArray<byte> image) =>
        CallsLateBinding(image) ? PassByValue(compilation) : compilation;

    /// <summary>Whether the image references the runtime's late binder, which every late-bound access calls.</summary>
    internal static bool CallsLateBinding(ImmutableArray<byte> image)
    {
        using var pe = new PEReader(image);
        MetadataReader metadata = pe.GetMetadataReader();
        foreach (TypeReferenceHandle handle in metadata.TypeReferences)
        {
            TypeReference type = metadata.GetTypeReference(handle);
            if (metadata.StringComparer.Equals(type.Name, LateBindingType) && metadata.StringComparer.Equals(type.Namespace, LateBindingNamespace))
                return true;
        }
        return false;
    }

    public static Compilation PassByValue(Compilation compilation)
    {
        foreach (SyntaxTree tree in compilation.SyntaxTrees)
        {
            TextChange[] parentheses = ParenthesesFor(compilation, tree);
            if (parentheses.Length == 0)
                continue;
            SyntaxTree rewritten = tree.WithChangedText(tree.GetText().WithChanges(parentheses));
            Rewrites.Add(rewritten, new Rewrite(tree, parentheses.Select((change, index) => change.Span.Start + index).ToArray()));
            compilation = compilation.ReplaceSyntaxTree(tree, rewritten);
        }
        return compilation;
    }

    /// <summary>Where <paramref name="location"/>, which may lie in a rewritten source, is in the source as written.</summary>
    public static Location AsWritten(Location location)
    {
        if (location.SourceTree is not { } tree || !Rewrites.TryGetValue(tree, out Rewrite? rewrite))
            return location;
        TextSpan span = location.SourceSpan;
        return Location.Create(rewrite.Original, TextSpan.FromBounds(rewrite.AsWritten(span.Start), rewrite.AsWritten(span.End)));
    }

    /// <summary>An opening and a closing parenthesis around each late-bound argument, in source order.</summary>
    private static TextChange[] ParenthesesFor(Compilation compilation, SyntaxTree tree)
    {
        var candidates = tree.GetRoot().DescendantNodes().OfType<SimpleArgumentSyntax>()
            .Select(argument => argument.Expression)
            .Where(expression => expression is MemberAccessExpressionSyntax or InvocationExpressionSyntax)
            .ToList();
        if (candidates.Count == 0)
            return [];
        SemanticModel model = compilation.GetSemanticModel(tree);
        return candidates
            .Where(expression => model.GetOperation(expression) is IDynamicMemberReferenceOperation or IDynamicInvocationOperation)
            .SelectMany(expression => new[]
            {
                new TextChange(new TextSpan(expression.SpanStart, 0), "("),
                new TextChange(new TextSpan(expression.Span.End, 0), ")"),
            })
            .OrderBy(change => change.Span.Start)
            .ToArray();
    }

    /// <param name="Insertions">Positions of the inserted characters in the rewritten text, ascending.</param>
    private sealed record Rewrite(SyntaxTree Original, int[] Insertions)
    {
        public int AsWritten(int position)
        {
            int index = Array.BinarySearch(Insertions, position);
            return position - (index >= 0 ? index : ~index);
        }
    }
}

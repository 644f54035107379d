using System.Collections.Specialized;
using Microsoft.CodeAnalysis;

namespace Ambrel.CodeProviders;

/// <summary>The reference set of a compilation: the framework and the given references, from the shared cache.</summary>
public static class ScriptReferences
{
    public static IReadOnlyList<MetadataReference> Resolve(IEnumerable<string> references) =>
        [.. FrameworkReferences.MetadataReferences, .. From(references).Paths.Select(MetadataReferenceCache.Get)];

    /// <summary>Writes each path resolved from a shorter reference, in a message, as that reference was given.</summary>
    public static Func<string, string> AsGiven(IEnumerable<string> references) => From(references).AsGiven;

    private static ReferenceSet From(IEnumerable<string> references)
    {
        var collection = new StringCollection();
        foreach (string reference in references)
            collection.Add(reference);
        return ReferenceSet.From(collection);
    }
}

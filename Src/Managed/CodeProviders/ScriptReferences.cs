using System.Collections.Specialized;
using Microsoft.CodeAnalysis;

namespace Ambrel.CodeProviders;

/// <summary>The reference set of a compilation: the framework and the given references, from the shared cache.</summary>
public static class ScriptReferences
{
    public static IReadOnlyList<MetadataReference> Resolve(IEnumerable<string> references)
    {
        var collection = new StringCollection();
        foreach (string reference in references)
            collection.Add(reference);
        return [.. FrameworkReferences.MetadataReferences, .. ReferenceSet.From(collection).Paths.Select(MetadataReferenceCache.Get)];
    }
}

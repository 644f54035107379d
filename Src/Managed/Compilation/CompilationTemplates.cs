using System.Collections.Concurrent;
using System.Collections.Immutable;
using Microsoft.CodeAnalysis;

namespace Ambrel.CodeProviders;

/// <summary>
/// One compilation without sources per language, reference set and assembly name, its references bound
/// once. Script compilations derive from it without changing the name, so that they share the bound
/// reference symbols; a compilation with another name binds them anew.
/// </summary>
internal static class CompilationTemplates
{
    /// <summary>The name of templates whose compilations take their own names.</summary>
    public const string UnnamedTemplate = "template";

    private sealed record Entry(ImmutableArray<MetadataReference> References, Compilation Template);

    private static readonly ConcurrentDictionary<string, Entry> Entries = new(StringComparer.Ordinal);
    // One per key: binding one template never waits for another.
    private static readonly ConcurrentDictionary<string, Lock> Gates = new(StringComparer.Ordinal);

    public static Compilation Get(ScriptLanguage language, ReferenceSet referenceSet, string assemblyName)
    {
        string key = string.Join('\0', referenceSet.Paths.Prepend(assemblyName).Prepend(language.Name));
        // A file that changed has a new reference, which makes the stored template stale.
        ImmutableArray<MetadataReference> references = [.. referenceSet.Paths.Select(MetadataReferenceCache.Get)];

        if (TryGetCurrent(key, references) is { } cached)
        {
            return cached;
        }
        lock (Gates.GetOrAdd(key, _ => new Lock()))
        {
            if (TryGetCurrent(key, references) is { } raced)
            {
                return raced;
            }
            var template = language.CreateTemplate(assemblyName, FrameworkReferences.MetadataReferences.AddRange(references));
            template.GetTypeByMetadataName("System.Object");
            Entries[key] = new Entry(references, template);
            return template;
        }
    }

    private static Compilation? TryGetCurrent(string key, ImmutableArray<MetadataReference> references) =>
        Entries.TryGetValue(key, out var entry) && entry.References.SequenceEqual(references, ReferenceEquals)
            ? entry.Template
            : null;
}

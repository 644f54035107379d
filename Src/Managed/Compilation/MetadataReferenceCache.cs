using System.Collections.Concurrent;
using Ambrel.Native;
using Microsoft.CodeAnalysis;

namespace Ambrel.CodeProviders;

/// <summary>
/// Process-wide <see cref="MetadataReference"/>s, one per file, rebuilt when the file's size or
/// last write time changes. Thread-safe.
/// </summary>
public static class MetadataReferenceCache
{
    private sealed record Entry(FileStamp Stamp, MetadataReference Reference);

    private static readonly ConcurrentDictionary<string, Entry> Entries = new(StringComparer.Ordinal);
    private static readonly Lock Gate = new();

    /// <summary>
    /// The reference for the file at <paramref name="fullPath"/>. A missing or unreadable file gives a
    /// reference the compiler reports as a diagnostic.
    /// </summary>
    public static MetadataReference Get(string fullPath)
    {
        ArgumentException.ThrowIfNullOrEmpty(fullPath);
        if (!Path.IsPathFullyQualified(fullPath))
        {
            throw new ArgumentException($"'{fullPath}' is not a full path.", nameof(fullPath));
        }

        var stamp = FileStamp.Of(fullPath);
        if (TryGetCurrent(fullPath, stamp) is { } cached)
        {
            return cached;
        }
        lock (Gate)
        {
            if (TryGetCurrent(fullPath, stamp) is { } raced)
            {
                return raced;
            }
            var reference = Load(fullPath, stamp);
            Entries[fullPath] = new Entry(stamp, reference);
            return reference;
        }
    }

    private static MetadataReference? TryGetCurrent(string fullPath, FileStamp stamp) =>
        Entries.TryGetValue(fullPath, out var entry) && entry.Stamp == stamp ? entry.Reference : null;

    private static MetadataReference Load(string fullPath, FileStamp stamp)
    {
        if (!stamp.Exists)
        {
            return UnreadableFileReference.Missing(fullPath);
        }
        try
        {
            // Framework files and the guard never change, so they stay mapped; other files are read whole and
            // released. Such a reference has no file path, only its display: the symbols of each compilation
            // would otherwise describe every one of them, which costs more than the rest of the symbols.
            return FrameworkReferences.IsFixed(fullPath)
                ? AssemblyMetadata.CreateFromFile(fullPath).GetReference(display: fullPath)
                : ReadWhole(fullPath);
        }
        catch (IOException failure)
        {
            return new UnreadableFileReference(fullPath, failure);
        }
        catch (UnauthorizedAccessException failure)
        {
            return new UnreadableFileReference(fullPath, new IOException(failure.Message, failure));
        }
    }

    /// <summary>A FIFO or a device under the reference's name is an unreadable reference, never a read that waits.</summary>
    private static MetadataReference ReadWhole(string fullPath)
    {
        using var file = new FileStream(CheckedFile.OpenRegular(fullPath), FileAccess.Read);
        return MetadataReference.CreateFromStream(file, filePath: fullPath);
    }
}

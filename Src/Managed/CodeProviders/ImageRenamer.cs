using System.Reflection.Metadata;
using System.Reflection.Metadata.Ecma335;
using System.Reflection.PortableExecutable;
using System.Text;

namespace Ambrel.CodeProviders;

/// <summary>
/// Gives an emitted image another assembly name of the same length, and optionally a new module id, by
/// rewriting its metadata in place: the assembly name, the module name and the symbols file name of the
/// debug directory.
/// </summary>
internal static class ImageRenamer
{
    private sealed record Sites(IReadOnlyList<int> NameOffsets, int ModuleIdOffset);

    /// <summary>
    /// False when the image's name is not <paramref name="name"/>, or the string heap shares the name's
    /// bytes with another string.
    /// </summary>
    public static bool CanRename(byte[] image, string name) => Locate(image, name) is not null;

    /// <exception cref="InvalidOperationException">The image cannot be renamed from <paramref name="oldName"/>.</exception>
    public static void Rename(byte[] image, string oldName, string newName, Guid? moduleId)
    {
        byte[] newBytes = Encoding.UTF8.GetBytes(newName);
        var sites = Locate(image, oldName);
        if (sites is null || newBytes.Length != Encoding.UTF8.GetByteCount(oldName))
        {
            throw new InvalidOperationException($"The image cannot be renamed from '{oldName}' to '{newName}'.");
        }
        foreach (int offset in sites.NameOffsets)
        {
            newBytes.CopyTo(image, offset);
        }
        moduleId?.TryWriteBytes(image.AsSpan(sites.ModuleIdOffset, 16));
    }

    private static Sites? Locate(byte[] image, string name)
    {
        byte[] nameBytes = Encoding.UTF8.GetBytes(name);
        using var pe = new PEReader(new MemoryStream(image, writable: false));
        if (!pe.HasMetadata)
        {
            return null;
        }
        var reader = pe.GetMetadataReader();
        var assemblyName = reader.GetAssemblyDefinition().Name;
        var module = reader.GetModuleDefinition();
        if (!reader.StringComparer.Equals(assemblyName, name)
            || !reader.GetString(module.Name).StartsWith(name + ".", StringComparison.Ordinal))
        {
            return null;
        }
        int strings = pe.PEHeaders.MetadataStartOffset + reader.GetHeapMetadataOffset(HeapIndex.String);
        var offsets = new List<int>();
        foreach (var handle in new[] { assemblyName, module.Name })
        {
            int offset = strings + MetadataTokens.GetHeapOffset(handle);
            if (image[offset - 1] != 0)
            {
                return null;
            }
            offsets.Add(offset);
        }
        offsets.AddRange(SymbolsFileNameOffsets(pe, image, nameBytes));
        int guids = pe.PEHeaders.MetadataStartOffset + reader.GetHeapMetadataOffset(HeapIndex.Guid);
        return new Sites(offsets, guids + (MetadataTokens.GetHeapOffset(module.Mvid) - 1) * 16);
    }

    /// <summary>Where the symbols file name of each CodeView entry starts, when it is the name's.</summary>
    private static IEnumerable<int> SymbolsFileNameOffsets(PEReader pe, byte[] image, byte[] name)
    {
        const int PathStart = 4 + 16 + 4; // signature, guid, age
        foreach (var entry in pe.ReadDebugDirectory())
        {
            if (entry.Type != DebugDirectoryEntryType.CodeView || entry.DataSize <= PathStart)
            {
                continue;
            }
            var path = image.AsSpan(entry.DataPointer + PathStart, entry.DataSize - PathStart);
            int end = path.IndexOf((byte)0);
            int nameStart = path[..(end < 0 ? path.Length : end)].LastIndexOf((byte)'/') + 1;
            if (path[nameStart..].StartsWith(name) && path[(nameStart + name.Length)..].StartsWith("."u8))
            {
                yield return entry.DataPointer + PathStart + nameStart;
            }
        }
    }
}

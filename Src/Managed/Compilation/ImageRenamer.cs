using System.Reflection.Metadata;
using System.Reflection.Metadata.Ecma335;
using System.Reflection.PortableExecutable;
using System.Text;

namespace Ambrel.CodeProviders;

/// <summary>Where an image holds its assembly name (assembly, module and symbols file name) and its module id.</summary>
internal sealed record RenameSites(int[] NameOffsets, int ModuleIdOffset);

/// <summary>
/// Gives an emitted image another assembly name of the same length, and optionally a new module id, by
/// rewriting its metadata in place: the assembly name, the module name and the symbols file name of the
/// debug directory. The sites are found once, when the image is emitted.
/// </summary>
internal static class ImageRenamer
{
    private const int ModuleIdLength = 16;

    /// <summary>
    /// Null when the image's name is not <paramref name="name"/>, or the string heap shares the name's
    /// bytes with another string.
    /// </summary>
    public static RenameSites? Locate(byte[] image, string name)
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
        return new RenameSites([.. offsets], guids + (MetadataTokens.GetHeapOffset(module.Mvid) - 1) * ModuleIdLength);
    }

    /// <summary>Whether <paramref name="sites"/> lie inside <paramref name="image"/> and hold <paramref name="name"/>.</summary>
    public static bool Fits(byte[] image, RenameSites sites, string name)
    {
        Span<byte> nameBytes = stackalloc byte[Encoding.UTF8.GetMaxByteCount(name.Length)];
        nameBytes = nameBytes[..Encoding.UTF8.GetBytes(name, nameBytes)];
        if (sites.ModuleIdOffset < 0 || sites.ModuleIdOffset > image.Length - ModuleIdLength)
        {
            return false;
        }
        foreach (int offset in sites.NameOffsets)
        {
            if (offset < 0 || offset > image.Length - nameBytes.Length || !image.AsSpan(offset, nameBytes.Length).SequenceEqual(nameBytes))
            {
                return false;
            }
        }
        return true;
    }

    /// <exception cref="InvalidOperationException">The sites do not hold <paramref name="oldName"/>.</exception>
    public static void Rename(byte[] image, RenameSites sites, string oldName, string newName, Guid? moduleId)
    {
        byte[] newBytes = Encoding.UTF8.GetBytes(newName);
        if (newBytes.Length != Encoding.UTF8.GetByteCount(oldName) || !Fits(image, sites, oldName))
        {
            throw new InvalidOperationException($"The image cannot be renamed from '{oldName}' to '{newName}'.");
        }
        foreach (int offset in sites.NameOffsets)
        {
            newBytes.CopyTo(image, offset);
        }
        moduleId?.TryWriteBytes(image.AsSpan(sites.ModuleIdOffset, ModuleIdLength));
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

using System.Collections.Immutable;
using System.IO.Hashing;
using System.Text;

namespace Ambrel.CodeProviders.CompileCache;

/// <summary>
/// The file form of a cached <see cref="CompileOutput"/>: a magic, the 128-bit XXH3 hash of the body, and the body,
/// which starts with the key so that a file under the wrong name is not taken for the entry.
/// </summary>
internal static class CompileCacheEntry
{
    private static readonly byte[] Magic = "AMBRELC3"u8.ToArray();
    private const int HashLength = 16;

    public static byte[] Write(string key, CompileOutput output)
    {
        using var body = new MemoryStream();
        using (var writer = new BinaryWriter(body, Encoding.UTF8, leaveOpen: true))
        {
            writer.Write(key);
            writer.Write(output.EmittedName);
            writer.Write(output.Success);
            writer.Write(output.Diagnostics.Length);
            foreach (var diagnostic in output.Diagnostics)
            {
                writer.Write(diagnostic.FileName);
                writer.Write(diagnostic.Line);
                writer.Write(diagnostic.Column);
                writer.Write(diagnostic.Number);
                writer.Write(diagnostic.Text);
                writer.Write(diagnostic.IsWarning);
            }
            WriteBytes(writer, output.Image);
            writer.Write(output.Symbols is not null);
            WriteBytes(writer, output.Symbols ?? []);
            WriteSites(writer, output.Sites);
        }
        byte[] content = body.ToArray();
        return [.. Magic, .. XxHash128.Hash(content), .. content];
    }

    /// <summary>The output the file holds for <paramref name="key"/>; null when it is damaged or holds another key.</summary>
    public static CompileOutput? Read(string key, byte[] file)
    {
        int bodyStart = Magic.Length + HashLength;
        if (file.Length < bodyStart || !file.AsSpan(0, Magic.Length).SequenceEqual(Magic))
        {
            return null;
        }
        var body = file.AsSpan(bodyStart);
        if (!XxHash128.Hash(body).AsSpan().SequenceEqual(file.AsSpan(Magic.Length, HashLength)))
        {
            return null;
        }
        try
        {
            using var reader = new BinaryReader(new MemoryStream(file, bodyStart, body.Length, writable: false), Encoding.UTF8);
            return reader.ReadString() == key ? ReadOutput(reader) : null;
        }
        catch (Exception failure) when (failure is EndOfStreamException or IOException or FormatException)
        {
            return null;
        }
    }

    private static CompileOutput ReadOutput(BinaryReader reader)
    {
        string emittedName = reader.ReadString();
        bool success = reader.ReadBoolean();
        var diagnostics = ImmutableArray.CreateBuilder<ScriptDiagnostic>(reader.ReadInt32());
        for (int i = 0; i < diagnostics.Capacity; i++)
        {
            diagnostics.Add(new ScriptDiagnostic(
                reader.ReadString(), reader.ReadInt32(), reader.ReadInt32(), reader.ReadString(), reader.ReadString(), reader.ReadBoolean()));
        }
        byte[] image = ReadBytes(reader);
        bool hasSymbols = reader.ReadBoolean();
        byte[] symbols = ReadBytes(reader);
        var sites = ReadSites(reader);
        if (success && (sites is null || !ImageRenamer.Fits(image, sites, emittedName)))
        {
            throw new FormatException("The entry's image does not hold its name where the entry says.");
        }
        return new CompileOutput(emittedName, success, diagnostics.MoveToImmutable(), image, hasSymbols ? symbols : null, sites);
    }

    /// <summary>The offsets' count, -1 for none, the offsets and the module id's offset.</summary>
    private static void WriteSites(BinaryWriter writer, RenameSites? sites)
    {
        writer.Write(sites?.NameOffsets.Length ?? -1);
        if (sites is null)
        {
            return;
        }
        foreach (int offset in sites.NameOffsets)
        {
            writer.Write(offset);
        }
        writer.Write(sites.ModuleIdOffset);
    }

    private static RenameSites? ReadSites(BinaryReader reader)
    {
        int count = reader.ReadInt32();
        if (count < 0)
        {
            return null;
        }
        var offsets = new int[count];
        for (int i = 0; i < count; i++)
        {
            offsets[i] = reader.ReadInt32();
        }
        return new RenameSites(offsets, reader.ReadInt32());
    }

    private static void WriteBytes(BinaryWriter writer, byte[] bytes)
    {
        writer.Write(bytes.Length);
        writer.Write(bytes);
    }

    private static byte[] ReadBytes(BinaryReader reader)
    {
        int length = reader.ReadInt32();
        byte[] bytes = reader.ReadBytes(length);
        return bytes.Length == length ? bytes : throw new EndOfStreamException();
    }
}

using System.Diagnostics;
using System.Reflection;
using System.Reflection.Metadata;
using System.Reflection.Metadata.Ecma335;
using System.Reflection.PortableExecutable;
using System.Runtime.Loader;
using Ambrel.Domains;

namespace Ambrel.Bridge;

/// <summary>A script position: the file as its symbols name it, the line and the column (UTF-16 code units).</summary>
internal sealed record ScriptPosition(string File, int Line, int Column);

// The lines of frames as the symbols give them. Where optimized code left a frame no line (a check the
// runtime makes at the method's first instruction, which is the wrapper's), the nearest line the method's
// symbols keep: the one before the instruction, or the first of the method.
internal sealed class ScriptLines
{
    private readonly Dictionary<Assembly, MetadataReaderProvider?> _symbols = [];

    public string Written(StackFrame frame)
    {
        string line = FrameNames.AsWritten(new StackTrace(frame).ToString().TrimEnd('\r', '\n'));
        return frame.GetFileName() is null && Nearest(frame) is { } position
            ? $"{line} in {position.File}:line {position.Line}"
            : line;
    }

    public ScriptPosition? PositionOf(StackFrame frame) =>
        frame.GetFileName() is { } file
            ? new ScriptPosition(file, frame.GetFileLineNumber(), frame.GetFileColumnNumber())
            : Nearest(frame);

    private ScriptPosition? Nearest(StackFrame frame)
    {
        if (frame.GetMethod() is not { } method || SymbolsOf(method.Module.Assembly) is not { } symbols)
            return null;
        try
        {
            var reader = symbols.GetMetadataReader();
            var handle = ((MethodDefinitionHandle)MetadataTokens.EntityHandle(method.MetadataToken)).ToDebugInformationHandle();
            SequencePoint[] points = [.. reader.GetMethodDebugInformation(handle).GetSequencePoints().Where(point => !point.IsHidden)];
            if (points.Length == 0)
                return null;
            int offset = frame.GetILOffset();
            SequencePoint nearest = points.LastOrDefault(point => point.Offset <= offset, points[0]);
            string file = reader.GetString(reader.GetDocument(nearest.Document).Name);
            return new ScriptPosition(file, nearest.StartLine, nearest.StartColumn);
        }
        catch (Exception failure) when (failure is BadImageFormatException or InvalidOperationException or ArgumentException)
        {
            return null;
        }
    }

    private MetadataReaderProvider? SymbolsOf(Assembly assembly)
    {
        if (!_symbols.TryGetValue(assembly, out var symbols))
            _symbols[assembly] = symbols = Open(assembly);
        return symbols;
    }

    // The symbols given with an image loaded from memory or embedded in it, or those embedded in or beside a file.
    private static MetadataReaderProvider? Open(Assembly assembly)
    {
        try
        {
            if (AssemblyLoadContext.GetLoadContext(assembly) is ScriptLoadContext { LoadedImage: var (image, symbols) })
                return symbols is null ? EmbeddedIn(image) : MetadataReaderProvider.FromPortablePdbImage([.. symbols]);
            if (assembly.IsDynamic || string.IsNullOrEmpty(assembly.Location))
                return null;
            using var file = new PEReader(File.OpenRead(assembly.Location));
            return file.TryOpenAssociatedPortablePdb(assembly.Location,
                path => File.Exists(path) ? File.OpenRead(path) : null, out var provider, out _) ? provider : null;
        }
        catch (Exception failure) when (failure is IOException or UnauthorizedAccessException or BadImageFormatException or InvalidOperationException)
        {
            return null;
        }
    }

    private static MetadataReaderProvider? EmbeddedIn(byte[] image)
    {
        using var reader = new PEReader([.. image]);
        return reader.ReadDebugDirectory().FirstOrDefault(entry => entry.Type == DebugDirectoryEntryType.EmbeddedPortablePdb) is { DataSize: > 0 } embedded
            ? reader.ReadEmbeddedPortablePdbDebugDirectoryData(embedded)
            : null;
    }
}

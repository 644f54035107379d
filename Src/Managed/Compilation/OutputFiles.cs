namespace Ambrel.CodeProviders;

/// <summary>
/// Writes a compiled assembly and its symbols so that no reader ever sees a partial file: each is
/// written under a temporary name in its directory and then renamed into place, or, at a new path no
/// one knows yet, written in place.
/// </summary>
internal static class OutputFiles
{
    public static string SymbolsPathFor(string assemblyPath) => Path.ChangeExtension(assemblyPath, ".pdb");

    /// <exception cref="IOException">A file could not be written; no partial file is left behind.</exception>
    /// <exception cref="UnauthorizedAccessException">The directory is not writable.</exception>
    public static void Write(string assemblyPath, byte[] assembly, byte[]? symbols, bool pathIsNew)
    {
        if (pathIsNew)
        {
            WriteNew(assemblyPath, assembly, symbols);
        }
        else
        {
            Replace(assemblyPath, assembly, symbols);
        }
    }

    private static void WriteNew(string assemblyPath, byte[] assembly, byte[]? symbols)
    {
        var written = new List<string>(2);
        try
        {
            if (symbols is not null)
            {
                WriteFile(SymbolsPathFor(assemblyPath), symbols, written);
            }
            WriteFile(assemblyPath, assembly, written);
        }
        catch
        {
            written.ForEach(DeleteIfPresent);
            throw;
        }
    }

    private static void Replace(string assemblyPath, byte[] assembly, byte[]? symbols)
    {
        string assemblyTemp = TemporaryPathBeside(assemblyPath);
        string symbolsTemp = TemporaryPathBeside(SymbolsPathFor(assemblyPath));
        try
        {
            WriteFile(assemblyTemp, assembly, written: null);
            if (symbols is not null)
            {
                WriteFile(symbolsTemp, symbols, written: null);
                File.Move(symbolsTemp, SymbolsPathFor(assemblyPath), overwrite: true);
            }
            File.Move(assemblyTemp, assemblyPath, overwrite: true);
        }
        catch
        {
            DeleteIfPresent(assemblyTemp);
            DeleteIfPresent(symbolsTemp);
            throw;
        }
    }

    /// <summary>A file that must not exist yet, written with one call; its path added to <paramref name="written"/> once created.</summary>
    private static void WriteFile(string path, byte[] content, List<string>? written)
    {
        using var file = File.OpenHandle(path, FileMode.CreateNew, FileAccess.Write);
        written?.Add(path);
        RandomAccess.Write(file, content, 0);
    }

    private static void DeleteIfPresent(string path)
    {
        if (File.Exists(path))
        {
            File.Delete(path);
        }
    }

    private static string TemporaryPathBeside(string path) =>
        Path.Combine(Path.GetDirectoryName(path)!, $".{Path.GetFileName(path)}.{Guid.NewGuid():N}.tmp");
}

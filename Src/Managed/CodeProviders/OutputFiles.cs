namespace Ambrel.CodeProviders;

/// <summary>
/// Writes a compiled assembly and its symbols so that no reader ever sees a partial file: each is
/// written under a temporary name in its directory and then renamed into place.
/// </summary>
internal static class OutputFiles
{
    public static string SymbolsPathFor(string assemblyPath) => Path.ChangeExtension(assemblyPath, ".pdb");

    /// <exception cref="IOException">A file could not be written; no temporary file is left behind.</exception>
    /// <exception cref="UnauthorizedAccessException">The directory is not writable.</exception>
    public static void Write(string assemblyPath, byte[] assembly, byte[]? symbols)
    {
        string assemblyTemp = TemporaryPathBeside(assemblyPath);
        string symbolsTemp = TemporaryPathBeside(SymbolsPathFor(assemblyPath));
        try
        {
            WriteFile(assemblyTemp, assembly);
            if (symbols is not null)
            {
                WriteFile(symbolsTemp, symbols);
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

    private static void WriteFile(string path, byte[] content)
    {
        using var file = new FileStream(path, FileMode.CreateNew, FileAccess.Write);
        file.Write(content);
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

namespace Ambrel.Runtime;

/// <summary>
/// Writes a compiled assembly and its symbols so that no reader ever sees a partial file: each is
/// written under a temporary name in its directory and then renamed into place.
/// </summary>
internal static class OutputFiles
{
    public static string SymbolsPathFor(string assemblyPath) => Path.ChangeExtension(assemblyPath, ".pdb");

    /// <exception cref="IOException">A file could not be written; none is left behind.</exception>
    /// <exception cref="UnauthorizedAccessException">The directory is not writable; no file is left behind.</exception>
    public static void Write(string assemblyPath, MemoryStream assembly, MemoryStream? symbols)
    {
        string assemblyTemp = TemporaryPathBeside(assemblyPath);
        string symbolsTemp = TemporaryPathBeside(SymbolsPathFor(assemblyPath));
        try
        {
            File.WriteAllBytes(assemblyTemp, assembly.ToArray());
            if (symbols is not null)
            {
                File.WriteAllBytes(symbolsTemp, symbols.ToArray());
                File.Move(symbolsTemp, SymbolsPathFor(assemblyPath), overwrite: true);
            }
            File.Move(assemblyTemp, assemblyPath, overwrite: true);
        }
        finally
        {
            File.Delete(assemblyTemp);
            File.Delete(symbolsTemp);
        }
    }

    private static string TemporaryPathBeside(string path) =>
        Path.Combine(Path.GetDirectoryName(path)!, $".{Path.GetFileName(path)}.{Guid.NewGuid():N}.tmp");
}

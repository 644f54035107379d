namespace Ambrel.Domains;

// The assemblies of the running framework: the trusted platform list within the framework directory.
public static class FrameworkAssemblies
{
    private static readonly Lazy<IReadOnlyList<string>> paths = new(Collect);

    public static string Directory { get; } = Path.GetDirectoryName(typeof(object).Assembly.Location)!;

    public static IReadOnlyList<string> Paths => paths.Value;

    public static IEnumerable<string> SimpleNames => Paths.Select(Path.GetFileNameWithoutExtension)!;

    private static IReadOnlyList<string> Collect()
    {
        string list = AppContext.GetData("TRUSTED_PLATFORM_ASSEMBLIES") as string ?? string.Empty;
        string prefix = Path.TrimEndingDirectorySeparator(Directory) + Path.DirectorySeparatorChar;
        return list.Split(Path.PathSeparator, StringSplitOptions.RemoveEmptyEntries)
            .Where(path => path.StartsWith(prefix, StringComparison.Ordinal))
            .Order(StringComparer.Ordinal)
            .ToArray();
    }
}

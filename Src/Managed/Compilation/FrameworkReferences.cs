using System.Collections.Immutable;
using Microsoft.CodeAnalysis;

namespace Ambrel.CodeProviders;

/// <summary>
/// The running framework's assemblies and the guard that compiled-in checks call: every script
/// compilation references them.
/// </summary>
public static class FrameworkReferences
{
    /// <summary>Full path of the framework directory, without a trailing separator.</summary>
    public static string Directory { get; } = FindDirectory();

    /// <summary>Full paths of the trusted platform assemblies that live in <see cref="Directory"/>.</summary>
    public static ImmutableArray<string> AssemblyPaths { get; } = FindAssemblyPaths();

    // Initialised after the properties above, which it reads.
    private static readonly HashSet<string> PathSet = new(AssemblyPaths, StringComparer.Ordinal);

    private static readonly Lazy<ImmutableArray<MetadataReference>> LazyMetadataReferences =
        new(() => [.. AssemblyPaths.Select(MetadataReferenceCache.Get), MetadataReferenceCache.Get(GuardPath)]);

    private static string GuardPath => typeof(Ambrel.Guard.ScriptGuard).Assembly.Location;

    /// <summary>References to <see cref="AssemblyPaths"/> and the guard, built once.</summary>
    public static ImmutableArray<MetadataReference> MetadataReferences => LazyMetadataReferences.Value;

    public static bool Contains(string fullPath) => PathSet.Contains(fullPath);

    /// <summary>Whether the file is one of <see cref="AssemblyPaths"/> or the guard: files that stay as they are while the process runs.</summary>
    public static bool IsFixed(string fullPath) => Contains(fullPath) || fullPath == GuardPath;

    private static string FindDirectory()
    {
        string? directory = Path.GetDirectoryName(typeof(object).Assembly.Location);
        if (string.IsNullOrEmpty(directory))
        {
            throw new InvalidOperationException("The framework directory is unknown: the core library has no file location.");
        }
        return Path.TrimEndingDirectorySeparator(Path.GetFullPath(directory));
    }

    private static ImmutableArray<string> FindAssemblyPaths()
    {
        string list = AppContext.GetData("TRUSTED_PLATFORM_ASSEMBLIES") as string ?? "";
        return
        [
            .. list.Split(Path.PathSeparator, StringSplitOptions.RemoveEmptyEntries)
                .Select(Path.GetFullPath)
                .Where(path => string.Equals(Path.GetDirectoryName(path), Directory, StringComparison.Ordinal))
                .Distinct(StringComparer.Ordinal),
        ];
    }
}

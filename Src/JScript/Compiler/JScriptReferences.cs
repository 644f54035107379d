using Microsoft.CodeAnalysis;

namespace Ambrel.JScript;

/// <summary>Reference sets for compilations.</summary>
public static class JScriptReferences
{
    private static readonly Lazy<IReadOnlyList<MetadataReference>> FrameworkReferences = new(LoadFramework);

    /// <summary>The directory of the running framework's assemblies.</summary>
    public static string FrameworkDirectory { get; } = Path.GetDirectoryName(typeof(object).Assembly.Location)!;

    /// <summary>The running framework's assemblies (from TRUSTED_PLATFORM_ASSEMBLIES, in the framework directory).</summary>
    public static IReadOnlyList<MetadataReference> Framework => FrameworkReferences.Value;

    private static IReadOnlyList<MetadataReference> LoadFramework()
    {
        string list = AppContext.GetData("TRUSTED_PLATFORM_ASSEMBLIES") as string ?? "";
        return list.Split(Path.PathSeparator, StringSplitOptions.RemoveEmptyEntries)
            .Where(p => string.Equals(Path.GetDirectoryName(p), FrameworkDirectory, StringComparison.Ordinal))
            .Where(p => p.EndsWith(".dll", StringComparison.OrdinalIgnoreCase))
            .Select(p => (MetadataReference)MetadataReference.CreateFromFile(p))
            .ToList();
    }
}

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

    /// <summary>The framework plus each given path; a bare file name is looked up in the framework directory.</summary>
    public static IReadOnlyList<MetadataReference> Default(IEnumerable<string> referencedAssemblies)
    {
        var result = new List<MetadataReference>(Framework);
        var known = new HashSet<string>(Framework.OfType<PortableExecutableReference>().Select(r => Path.GetFileName(r.FilePath!)), StringComparer.OrdinalIgnoreCase);
        foreach (string reference in referencedAssemblies)
        {
            string path = Path.GetFileName(reference) == reference ? Path.Combine(FrameworkDirectory, reference) : reference;
            if (!known.Add(Path.GetFileName(path)) || IsRuntimeLibrary(path)) continue;
            if (!File.Exists(path)) throw new FileNotFoundException("Referenced assembly not found: " + reference, reference);
            result.Add(MetadataReference.CreateFromFile(path));
        }
        return result;
    }

    /// <summary>The runtime library is added by the compiler itself.</summary>
    private static bool IsRuntimeLibrary(string path) =>
        string.Equals(Path.GetFileName(path), Path.GetFileName(typeof(Runtime.JSObject).Assembly.Location), StringComparison.OrdinalIgnoreCase);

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

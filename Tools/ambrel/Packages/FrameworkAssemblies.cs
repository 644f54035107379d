using System.Runtime.InteropServices;

namespace Ambrel.Tool.Packages;

/// <summary>
/// Package assemblies that the running framework has a file of: scripts always bind the framework's, so
/// a package's copy (System.Text.Json of a netstandard package, say) is neither compiled against nor loaded.
/// </summary>
internal static class FrameworkAssemblies
{
    private static readonly string Directory = RuntimeEnvironment.GetRuntimeDirectory();

    public static bool DoesNotShadow(string path) => !File.Exists(Path.Combine(Directory, Path.GetFileName(path)));
}

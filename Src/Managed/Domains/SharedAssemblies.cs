using System.Reflection;
using Ambrel.Runtime;

namespace Ambrel.Domains;

// Assemblies every script domain shares with the default context: the framework's and those the
// component ships beside itself, apart from the component's own assembly, which each domain binds
// through its storage handler.
internal static class SharedAssemblies
{
    private static readonly Lazy<HashSet<string>> names = new(Collect);

    public static bool IsShared(AssemblyName name) => name.Name != null && names.Value.Contains(name.Name);

    private static HashSet<string> Collect()
    {
        var shared = new HashSet<string>(
            FrameworkReferences.AssemblyPaths.Select(Path.GetFileNameWithoutExtension)!, StringComparer.OrdinalIgnoreCase);
        Assembly component = typeof(SharedAssemblies).Assembly;
        string? directory = Path.GetDirectoryName(component.Location);
        if (!string.IsNullOrEmpty(directory))
        {
            foreach (string file in Directory.EnumerateFiles(directory, "*.dll"))
                shared.Add(Path.GetFileNameWithoutExtension(file));
        }
        shared.Remove(component.GetName().Name!);
        return shared;
    }
}

using System.Reflection;
using Ambrel.CodeProviders;

namespace Ambrel.Domains;

// Assemblies every script domain shares with the default context: the framework's and those the
// component ships beside itself, apart from the component's own assembly, which each domain binds
// through its storage handler. The late-binding runtimes of C# and VB keep process-wide caches of the
// types they bind, which would keep an unloaded domain alive: each domain loads its own copy.
internal static class SharedAssemblies
{
    private static readonly string[] LateBindingRuntimes = ["Microsoft.CSharp", "Microsoft.VisualBasic.Core", "Microsoft.VisualBasic"];

    private static readonly Lazy<HashSet<string>> names = new(Collect);

    public static bool IsShared(AssemblyName name) => name.Name != null && names.Value.Contains(name.Name);

    // The framework file of a runtime each domain loads for itself, or null.
    public static string? DomainPrivatePath(AssemblyName name)
    {
        if (name.Name == null || !LateBindingRuntimes.Contains(name.Name, StringComparer.OrdinalIgnoreCase))
            return null;
        string path = Path.Combine(FrameworkReferences.Directory, name.Name + ".dll");
        return File.Exists(path) ? path : null;
    }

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
        shared.ExceptWith(LateBindingRuntimes);
        return shared;
    }
}

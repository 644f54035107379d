using System.Reflection;
using System.Text.Json;
using Ambrel.CodeProviders;

namespace Ambrel.Domains;

// Which assemblies script domains share with the default context: the framework's and the script
// runtime's always; the component's others, as its deps file (Ambrel.Managed.deps.json, written by the
// build) names them, when the domain's handlers supply none of that name. Other files that lie beside
// the component, a tool's or a host's, are never shared: the domain's handlers bind them. The
// component's own assembly is bound through each domain's storage handler instead. The late-binding
// runtimes of C# and VB keep process-wide caches of the types they bind, which would keep an unloaded
// domain alive: each domain loads its own copy.
internal static class SharedAssemblies
{
    private static readonly string[] LateBindingRuntimes = ["Microsoft.CSharp", "Microsoft.VisualBasic.Core", "Microsoft.VisualBasic"];

    private static readonly Lazy<HashSet<string>> framework = new(() =>
        new HashSet<string>(FrameworkReferences.AssemblyPaths.Select(Path.GetFileNameWithoutExtension)!, StringComparer.OrdinalIgnoreCase));

    private static readonly Lazy<HashSet<string>> component = new(ReadComponentList);

    // The assemblies compiled scripts bind to: always the component's, whatever a host supplies. Named,
    // not reached by type, as a host may deploy the component without its JScript part.
    private static readonly HashSet<string> ScriptRuntime = new(["Ambrel.Guard", "Ambrel.JScript.Runtime"], StringComparer.OrdinalIgnoreCase);

    // The deps file beside the component, from which the list of its assemblies is read.
    public static string ListPath => Path.ChangeExtension(typeof(SharedAssemblies).Assembly.Location, ".deps.json");

    // Reads the list now, so that a missing or damaged one stops the component's start.
    public static void Load() => _ = component.Value;

    // Bound from the default context before anyone else is asked.
    public static bool IsAlwaysShared(AssemblyName name) =>
        name.Name is { } simple && !LateBindingRuntimes.Contains(simple, StringComparer.OrdinalIgnoreCase)
        && (framework.Value.Contains(simple) || ScriptRuntime.Contains(simple));

    // Bound from the default context when the domain's handlers supply none of that name.
    public static bool IsComponentAssembly(AssemblyName name) => name.Name is { } simple && component.Value.Contains(simple);

    // The framework file of a runtime each domain loads for itself, or null.
    public static string? DomainPrivatePath(AssemblyName name)
    {
        if (name.Name == null || !LateBindingRuntimes.Contains(name.Name, StringComparer.OrdinalIgnoreCase))
            return null;
        string path = Path.Combine(FrameworkReferences.Directory, name.Name + ".dll");
        return File.Exists(path) ? path : null;
    }

    // The simple names of the run-time files of every library the deps file lists, but the component's own.
    private static HashSet<string> ReadComponentList()
    {
        string path = ListPath;
        var names = new HashSet<string>(StringComparer.OrdinalIgnoreCase);
        try
        {
            using JsonDocument deps = JsonDocument.Parse(File.ReadAllBytes(path));
            foreach (JsonProperty target in deps.RootElement.GetProperty("targets").EnumerateObject())
            {
                foreach (JsonProperty library in target.Value.EnumerateObject())
                {
                    if (library.Value.TryGetProperty("runtime", out JsonElement runtime))
                        names.UnionWith(runtime.EnumerateObject().Select(file => Path.GetFileNameWithoutExtension(file.Name)));
                }
            }
        }
        catch (Exception exception) when (exception is IOException or UnauthorizedAccessException or JsonException
            or KeyNotFoundException or InvalidOperationException)
        {
            throw new ComponentFilesException(
                $"The list of the component's assemblies, {path}, cannot be read: {exception.Message} Reinstall the component.", exception);
        }
        names.Remove(typeof(SharedAssemblies).Assembly.GetName().Name!);
        if (names.Count == 0)
            throw new ComponentFilesException($"The list of the component's assemblies, {path}, names none. Reinstall the component.");
        return names;
    }
}

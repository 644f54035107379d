using System.Reflection;
using System.Runtime.Loader;

namespace Ambrel.Domains;

// A collectible context of a script domain, holding one assembly (or the domain's late-binding runtimes).
// The framework and the script runtime come from the default context; every other name goes to the
// domain's handlers (its registrations, then the host), and the component's own assemblies come from the
// default context only when those supply none.
internal sealed class ScriptLoadContext : AssemblyLoadContext
{
    private readonly ScriptDomain domain;

    /// <summary>The image and symbols of an assembly loaded from memory, where a failure's report reads its lines.</summary>
    public (byte[] Image, byte[]? Symbols)? LoadedImage { get; set; }

    public ScriptLoadContext(ScriptDomain domain, string name)
        : base(name, isCollectible: true)
    {
        this.domain = domain;
    }

    public ScriptDomain Domain => domain;

    protected override Assembly? Load(AssemblyName assemblyName)
    {
        if (SharedAssemblies.IsAlwaysShared(assemblyName))
            return null;
        if (SharedAssemblies.DomainPrivatePath(assemblyName) is { } privateCopy)
            return domain.LoadPrivateRuntime(privateCopy);
        if (domain.RaiseAssemblyResolve(assemblyName) is { } supplied)
            return supplied;
        if (SharedAssemblies.IsComponentAssembly(assemblyName))
            return null;
        throw new FileNotFoundException(
            $"Could not load file or assembly '{assemblyName.FullName}' into script domain '{domain.FriendlyName}': "
            + "no assembly of that name is registered in the domain and the host did not supply one.",
            assemblyName.FullName);
    }

    protected override IntPtr LoadUnmanagedDll(string unmanagedDllName) => IntPtr.Zero;
}

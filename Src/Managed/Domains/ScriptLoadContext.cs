using System.Reflection;
using System.Runtime.Loader;

namespace Ambrel.Domains;

// A collectible context of a script domain, holding one assembly (or the domain's late-binding runtimes). The framework and the component's shared assemblies
// come from the default context; every other name is bound only through the domain's handlers.
internal sealed class ScriptLoadContext : AssemblyLoadContext
{
    private readonly ScriptDomain domain;

    public ScriptLoadContext(ScriptDomain domain, string name)
        : base(name, isCollectible: true)
    {
        this.domain = domain;
    }

    protected override Assembly? Load(AssemblyName assemblyName)
    {
        if (SharedAssemblies.IsShared(assemblyName))
            return null;
        if (SharedAssemblies.DomainPrivatePath(assemblyName) is { } privateCopy)
            return domain.LoadPrivateRuntime(privateCopy);
        return domain.RaiseAssemblyResolve(assemblyName)
            ?? throw new FileNotFoundException(
                $"Could not load file or assembly '{assemblyName.FullName}' into script domain '{domain.FriendlyName}': "
                + "no assembly of that name is registered in the domain and the host did not supply one.",
                assemblyName.FullName);
    }

    protected override IntPtr LoadUnmanagedDll(string unmanagedDllName) => IntPtr.Zero;
}

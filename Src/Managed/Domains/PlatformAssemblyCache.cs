using System.Reflection;
using System.Runtime.Loader;
using Ambrel.CodeProviders;

namespace Ambrel.Domains;

// The platform's assembly cache: the framework of the running runtime, matched by partial name.
public static class PlatformAssemblyCache
{
    // The framework assembly whose simple name matches, ignoring case; null when there is none.
    public static Assembly? LoadWithPartialName(string partialName)
    {
        string simpleName = SimpleNameOf(partialName);
        string? match = FrameworkReferences.AssemblyPaths
            .Select(Path.GetFileNameWithoutExtension)
            .FirstOrDefault(name => string.Equals(name, simpleName, StringComparison.OrdinalIgnoreCase));
        return match == null ? null : AssemblyLoadContext.Default.LoadFromAssemblyName(new AssemblyName(match));
    }

    private static string SimpleNameOf(string partialName)
    {
        int comma = partialName.IndexOf(',');
        return (comma < 0 ? partialName : partialName[..comma]).Trim();
    }
}

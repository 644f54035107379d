using Ambrel.Native;
using System.Runtime.InteropServices;
using Ambrel.Domains;

namespace Ambrel.Bridge;

internal static unsafe partial class Exports
{
    [UnmanagedCallersOnly]
    private static int CreateDomain(char* name, int length, int* domainId, Failure* failure)
    {
        try
        {
            *domainId = Store(CManagedObjectStorage.CreateDomain(NativeText.Read(name, length)));
            return Failure.Ok;
        }
        catch (Exception exception)
        {
            return Failure.Report(exception, failure);
        }
    }

    [UnmanagedCallersOnly]
    private static int DomainFriendlyName(int domainId, IntPtr sink, Failure* failure)
    {
        try
        {
            NativeCallbacks.SetString(sink, Storage.Get<ScriptDomain>(domainId).FriendlyName);
            return Failure.Ok;
        }
        catch (Exception exception)
        {
            return Failure.Report(exception, failure);
        }
    }

    [UnmanagedCallersOnly]
    private static int DomainIsCurrent(int domainId, int* isCurrent, Failure* failure)
    {
        try
        {
            *isCurrent = ReferenceEquals(Storage.Get<ScriptDomain>(domainId), ScriptDomain.Current) ? 1 : 0;
            return Failure.Ok;
        }
        catch (Exception exception)
        {
            return Failure.Report(exception, failure);
        }
    }

    [UnmanagedCallersOnly]
    private static int UnloadDomain(int domainId, Failure* failure)
    {
        try
        {
            Storage.Get<ScriptDomain>(domainId).Unload();
            return Failure.Ok;
        }
        catch (Exception exception)
        {
            return Failure.Report(exception, failure);
        }
    }

    [UnmanagedCallersOnly]
    private static int CreateResolver(int domainId, IntPtr nativeDomain, int* resolverId, Failure* failure)
    {
        try
        {
            ScriptDomain domain = Storage.Get<ScriptDomain>(domainId);
            *resolverId = Store(domain.CreateInstance(() => new CDomainAssemblyResolveProxy(nativeDomain)));
            return Failure.Ok;
        }
        catch (Exception exception)
        {
            return Failure.Report(exception, failure);
        }
    }

    [UnmanagedCallersOnly]
    private static int ResolverRegisterFile(int resolverId, char* path, int length, int* proxyId, Failure* failure)
    {
        try
        {
            CDomainAssemblyResolveProxy resolver = Storage.Get<CDomainAssemblyResolveProxy>(resolverId);
            using var scope = DomainScope.Enter(resolver.Domain);
            *proxyId = Store(resolver.RegisterAssembly(NativeText.Read(path, length)));
            return Failure.Ok;
        }
        catch (Exception exception)
        {
            return Failure.Report(exception, failure);
        }
    }

    [UnmanagedCallersOnly]
    private static int ResolverRegisterImage(int resolverId, char* path, int length, char* symbolPath,
        int symbolPathLength, int* proxyId, Failure* failure)
    {
        try
        {
            CDomainAssemblyResolveProxy resolver = Storage.Get<CDomainAssemblyResolveProxy>(resolverId);
            string symbolFile = NativeText.Read(symbolPath, symbolPathLength);
            // The symbol file is read first; both files are closed again before the load.
            byte[]? symbols = symbolFile.Length == 0 ? null : File.ReadAllBytes(symbolFile);
            byte[] image = File.ReadAllBytes(NativeText.Read(path, length));
            using var scope = DomainScope.Enter(resolver.Domain);
            *proxyId = Store(resolver.RegisterAssembly(image, symbols));
            return Failure.Ok;
        }
        catch (Exception exception)
        {
            return Failure.Report(exception, failure);
        }
    }

    [UnmanagedCallersOnly]
    private static int ResolverRegisterFromCache(int resolverId, char* name, int length, int* proxyId, Failure* failure)
    {
        try
        {
            CDomainAssemblyResolveProxy resolver = Storage.Get<CDomainAssemblyResolveProxy>(resolverId);
            using var scope = DomainScope.Enter(resolver.Domain);
            CAssemblyProxy? proxy = resolver.RegisterFromGAC(NativeText.Read(name, length));
            *proxyId = proxy == null ? 0 : Store(proxy);
            return Failure.Ok;
        }
        catch (Exception exception)
        {
            return Failure.Report(exception, failure);
        }
    }

    [UnmanagedCallersOnly]
    private static int ResolverSetCallback(int resolverId, IntPtr callback, Failure* failure)
    {
        try
        {
            CDomainAssemblyResolveProxy resolver = Storage.Get<CDomainAssemblyResolveProxy>(resolverId);
            using var scope = DomainScope.Enter(resolver.Domain);
            resolver.SetExternalCallback(callback);
            return Failure.Ok;
        }
        catch (Exception exception)
        {
            return Failure.Report(exception, failure);
        }
    }

    [UnmanagedCallersOnly]
    private static int ResolverUninitialize(int resolverId, Failure* failure)
    {
        try
        {
            CDomainAssemblyResolveProxy resolver = Storage.Get<CDomainAssemblyResolveProxy>(resolverId);
            using var scope = DomainScope.Enter(resolver.Domain);
            resolver.Uninitialize();
            return Failure.Ok;
        }
        catch (Exception exception)
        {
            return Failure.Report(exception, failure);
        }
    }

    [UnmanagedCallersOnly]
    private static int ResolverReleaseComObjects(int resolverId, IntPtr* unknowns, int count, Failure* failure)
    {
        try
        {
            CDomainAssemblyResolveProxy resolver = Storage.Get<CDomainAssemblyResolveProxy>(resolverId);
            using var scope = DomainScope.Enter(resolver.Domain);
            resolver.ReleaseCOMObjects(new ReadOnlySpan<IntPtr>(unknowns, count));
            return Failure.Ok;
        }
        catch (Exception exception)
        {
            return Failure.Report(exception, failure);
        }
    }
}

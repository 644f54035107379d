using Ambrel.Native;
using System.Runtime.InteropServices;
using Ambrel.Domains;

namespace Ambrel.Bridge;

internal static unsafe partial class Exports
{
    [UnmanagedCallersOnly]
    private static int CreateDomain(char* name, int length, int* domainId, Failure* failure) =>
        Run(failure, () => *domainId = Store(ObjectStorage.CreateDomain(NativeText.Read(name, length))));

    [UnmanagedCallersOnly]
    private static int DomainFriendlyName(int domainId, IntPtr sink, Failure* failure) =>
        Run(failure, () => NativeCallbacks.SetString(sink, Storage.Get<ScriptDomain>(domainId).FriendlyName));

    [UnmanagedCallersOnly]
    private static int DomainIsCurrent(int domainId, int* isCurrent, Failure* failure) =>
        Run(failure, () => *isCurrent = ReferenceEquals(Storage.Get<ScriptDomain>(domainId), ScriptDomain.Current) ? 1 : 0);

    [UnmanagedCallersOnly]
    private static int UnloadDomain(int domainId, Failure* failure) =>
        Run(failure, () => Storage.Get<ScriptDomain>(domainId).Unload());

    [UnmanagedCallersOnly]
    private static int CreateResolver(int domainId, IntPtr nativeDomain, int* resolverId, Failure* failure) =>
        Run(failure, () => *resolverId = Store(Storage.Get<ScriptDomain>(domainId)
            .CreateInstance(() => new AssemblyResolver(nativeDomain))));

    [UnmanagedCallersOnly]
    private static int ResolverRegisterFile(int resolverId, char* path, int length, int* proxyId, Failure* failure) =>
        InDomainOf<AssemblyResolver>(resolverId, failure,
            resolver => *proxyId = Store(resolver.RegisterAssembly(NativeText.Read(path, length))));

    [UnmanagedCallersOnly]
    private static int ResolverRegisterImage(int resolverId, char* path, int length, char* symbolPath,
        int symbolPathLength, int* proxyId, Failure* failure) =>
        InDomainOf<AssemblyResolver>(resolverId, failure, resolver =>
        {
            string symbolFile = NativeText.Read(symbolPath, symbolPathLength);
            // The symbol file is read first; both files are closed again before the load.
            byte[]? symbols = symbolFile.Length == 0 ? null : CheckedFile.ReadAllBytes(symbolFile);
            byte[] image = CheckedFile.ReadAllBytes(NativeText.Read(path, length));
            *proxyId = Store(resolver.RegisterAssembly(image, symbols));
        });

    [UnmanagedCallersOnly]
    private static int ResolverRegisterFromCache(int resolverId, char* name, int length, int* proxyId, Failure* failure) =>
        InDomainOf<AssemblyResolver>(resolverId, failure, resolver =>
            *proxyId = resolver.RegisterFromGAC(NativeText.Read(name, length)) is { } proxy ? Store(proxy) : 0);

    [UnmanagedCallersOnly]
    private static int ResolverSetCallback(int resolverId, IntPtr callback, Failure* failure) =>
        InDomainOf<AssemblyResolver>(resolverId, failure, resolver => resolver.SetExternalCallback(callback));

    [UnmanagedCallersOnly]
    private static int ResolverUninitialize(int resolverId, Failure* failure) =>
        InDomainOf<AssemblyResolver>(resolverId, failure, resolver => resolver.Uninitialize());

    [UnmanagedCallersOnly]
    private static int ResolverReleaseComObjects(int resolverId, IntPtr* unknowns, int count, Failure* failure) =>
        InDomainOf<AssemblyResolver>(resolverId, failure,
            resolver => resolver.ReleaseCOMObjects(new ReadOnlySpan<IntPtr>(unknowns, count)));
}

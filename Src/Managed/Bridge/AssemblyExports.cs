using Ambrel.Domains;
using Ambrel.Native;
using Ambrel.Execution;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace Ambrel.Bridge;

internal static unsafe partial class Exports
{
    [UnmanagedCallersOnly]
    private static int ProxyLocation(int proxyId, IntPtr sink, Failure* failure) =>
        InDomainOf<LoadedAssembly>(proxyId, failure, proxy => NativeCallbacks.SetString(sink, proxy.Location));

    [UnmanagedCallersOnly]
    private static int ProxyAssemblyName(int proxyId, NativeAssemblyName* name, Failure* failure) =>
        InDomainOf<LoadedAssembly>(proxyId, failure, proxy => NativeAssemblyName.Write(proxy.AssemblyName, name));

    [UnmanagedCallersOnly]
    private static int ProxyIsExecutable(int proxyId, int* isExecutable, Failure* failure) =>
        InDomainOf<LoadedAssembly>(proxyId, failure, proxy => *isExecutable = proxy.IsExecutable ? 1 : 0);

    [UnmanagedCallersOnly]
    private static int ProxyExecute(int proxyId, IntPtr variants, int count, int* returned, int* result, Failure* failure) =>
        Execute(proxyId, variants, count, returned, result, failure);

    // What a host calls in its loops, written out: no delegate and no generic code of the framework.
    // It and the steps of its path are compiled fully optimised at their first call rather than
    // precompiled and tiered: after heavy compiling the tiering queue is long with the compiler's
    // methods, and the path would run slower code until it reached them. Apart from the export, whose
    // code the runtime never replaces.
    [MethodImpl(MethodImplOptions.NoInlining | MethodImplOptions.AggressiveOptimization)]
    private static int Execute(int proxyId, IntPtr variants, int count, int* returned, int* result, Failure* failure)
    {
        try
        {
            LoadedAssembly proxy = Storage.Get<LoadedAssembly>(proxyId);
            using DomainScope scope = DomainScope.Enter(proxy.Domain);
            int? number = proxy.ExecuteAssembly(variants, count);
            *returned = number.HasValue ? 1 : 0;
            *result = number.GetValueOrDefault();
            return Failure.Ok;
        }
        catch (Exception exception)
        {
            return Failure.Report(exception, failure);
        }
    }

    [UnmanagedCallersOnly]
    private static int ProxyInitializeStaticObject(int proxyId, char* name, int length, IntPtr dispatch, int* found,
        Failure* failure) =>
        InDomainOf<LoadedAssembly>(proxyId, failure,
            proxy => *found = proxy.InitializeStaticObject(NativeText.Read(name, length), dispatch) ? 1 : 0);
}

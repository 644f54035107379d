using Ambrel.Native;
using System.Runtime.InteropServices;
using Ambrel.Domains;

namespace Ambrel.Bridge;

internal static unsafe partial class Exports
{
    [UnmanagedCallersOnly]
    private static int ProxyLocation(int proxyId, IntPtr sink, Failure* failure)
    {
        try
        {
            CAssemblyProxy proxy = Storage.Get<CAssemblyProxy>(proxyId);
            using var scope = DomainScope.Enter(proxy.Domain);
            NativeCallbacks.SetString(sink, proxy.Location);
            return Failure.Ok;
        }
        catch (Exception exception)
        {
            return Failure.Report(exception, failure);
        }
    }

    [UnmanagedCallersOnly]
    private static int ProxyAssemblyName(int proxyId, NativeAssemblyName* name, Failure* failure)
    {
        try
        {
            CAssemblyProxy proxy = Storage.Get<CAssemblyProxy>(proxyId);
            using var scope = DomainScope.Enter(proxy.Domain);
            NativeAssemblyName.Write(proxy.AssemblyName, name);
            return Failure.Ok;
        }
        catch (Exception exception)
        {
            return Failure.Report(exception, failure);
        }
    }

    [UnmanagedCallersOnly]
    private static int ProxyIsExecutable(int proxyId, int* isExecutable, Failure* failure)
    {
        try
        {
            CAssemblyProxy proxy = Storage.Get<CAssemblyProxy>(proxyId);
            using var scope = DomainScope.Enter(proxy.Domain);
            *isExecutable = proxy.IsExecutable ? 1 : 0;
            return Failure.Ok;
        }
        catch (Exception exception)
        {
            return Failure.Report(exception, failure);
        }
    }

    [UnmanagedCallersOnly]
    private static int ProxyExecute(int proxyId, IntPtr variants, int count, Failure* failure)
    {
        try
        {
            CAssemblyProxy proxy = Storage.Get<CAssemblyProxy>(proxyId);
            using var scope = DomainScope.Enter(proxy.Domain);
            using var run = proxy.Domain.Interrupts.BeginRun();
            proxy.ExecuteAssembly(variants, count);
            return Failure.Ok;
        }
        catch (Exception exception)
        {
            return Failure.Report(exception, failure);
        }
    }

    [UnmanagedCallersOnly]
    private static int ProxyInitializeStaticObject(int proxyId, char* name, int length, IntPtr dispatch, int* found,
        Failure* failure)
    {
        try
        {
            CAssemblyProxy proxy = Storage.Get<CAssemblyProxy>(proxyId);
            using var scope = DomainScope.Enter(proxy.Domain);
            using var run = proxy.Domain.Interrupts.BeginRun();
            *found = proxy.InitializeStaticObject(NativeText.Read(name, length), dispatch) ? 1 : 0;
            return Failure.Ok;
        }
        catch (Exception exception)
        {
            return Failure.Report(exception, failure);
        }
    }
}

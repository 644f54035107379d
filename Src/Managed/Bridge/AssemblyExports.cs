using Ambrel.Domains;
using Ambrel.Native;
using System.Runtime.InteropServices;

namespace Ambrel.Bridge;

internal static unsafe partial class Exports
{
    [UnmanagedCallersOnly]
    private static int ProxyLocation(int proxyId, IntPtr sink, Failure* failure) =>
        InDomainOf<CAssemblyProxy>(proxyId, failure, proxy => NativeCallbacks.SetString(sink, proxy.Location));

    [UnmanagedCallersOnly]
    private static int ProxyAssemblyName(int proxyId, NativeAssemblyName* name, Failure* failure) =>
        InDomainOf<CAssemblyProxy>(proxyId, failure, proxy => NativeAssemblyName.Write(proxy.AssemblyName, name));

    [UnmanagedCallersOnly]
    private static int ProxyIsExecutable(int proxyId, int* isExecutable, Failure* failure) =>
        InDomainOf<CAssemblyProxy>(proxyId, failure, proxy => *isExecutable = proxy.IsExecutable ? 1 : 0);

    [UnmanagedCallersOnly]
    private static int ProxyExecute(int proxyId, IntPtr variants, int count, Failure* failure) =>
        InDomainOf(proxyId, failure, new VariantArguments(variants, count), static (CAssemblyProxy proxy, VariantArguments arguments) =>
        {
            using DomainInterrupts.Run run = proxy.Domain.Interrupts.BeginRun();
            proxy.ExecuteAssembly(arguments.Variants, arguments.Count);
        });

    // The host's arguments of one Execute; a type of this assembly, not a tuple, keeps the call precompiled.
    private readonly struct VariantArguments(IntPtr variants, int count)
    {
        public IntPtr Variants { get; } = variants;

        public int Count { get; } = count;
    }

    [UnmanagedCallersOnly]
    private static int ProxyInitializeStaticObject(int proxyId, char* name, int length, IntPtr dispatch, int* found,
        Failure* failure) =>
        InDomainOf<CAssemblyProxy>(proxyId, failure,
            proxy =>
            {
                using DomainInterrupts.Run run = proxy.Domain.Interrupts.BeginRun();
                *found = proxy.InitializeStaticObject(NativeText.Read(name, length), dispatch) ? 1 : 0;
            });
}

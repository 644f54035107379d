using Ambrel.Native;
using System.Runtime.InteropServices;
using System.Runtime.Loader;

namespace Ambrel.Bridge;

// The one entry the native half looks up: exchanges the two function tables.
public static unsafe class Bootstrap
{
    private const int Ok = 0;
    private const int NativeTableMismatch = 1;
    private const int ManagedTableMismatch = 2;

    [UnmanagedCallersOnly]
    public static int Initialize(IntPtr native, int nativeSize, IntPtr managed, int managedSize)
    {
        if (nativeSize != sizeof(NativeApi))
            return NativeTableMismatch;
        if (managedSize != sizeof(ManagedApi))
            return ManagedTableMismatch;
        NativeCallbacks.Attach(*(NativeApi*)native);
        ResolveComponentDependencies();
        *(ManagedApi*)managed = Exports.Table();
        CodeProviders.CompilerWarmUp.Start();
        return Ok;
    }

    // The default context knows only the framework; the component's own dependencies lie beside it.
    private static void ResolveComponentDependencies()
    {
        var resolver = new AssemblyDependencyResolver(typeof(Bootstrap).Assembly.Location);
        AssemblyLoadContext.Default.Resolving += (context, name) =>
            resolver.ResolveAssemblyToPath(name) is { } path ? context.LoadFromAssemblyPath(path) : null;
    }
}

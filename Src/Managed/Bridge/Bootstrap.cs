using Ambrel.Native;
using System.Runtime.InteropServices;
using System.Runtime.Loader;
using Ambrel.Domains;

namespace Ambrel.Bridge;

// The one entry the native half looks up: checks the native half's description of the two tables
// against this half, then exchanges them. Nothing changes when the check fails.
public static unsafe class Bootstrap
{
    private const int Ok = 0;
    private const int Mismatch = 1;
    private const int FilesDamaged = 2;

    private static bool attached;

    [UnmanagedCallersOnly]
    public static int Initialize(char* description, int descriptionLength, IntPtr native, IntPtr* managed,
        char* message, int messageCapacity, int* messageLength)
    {
        try
        {
            IntPtr[] exports = BridgeContract.Check(new string(description, 0, descriptionLength));
            Attach(native);
            exports.CopyTo(new Span<IntPtr>(managed, exports.Length));
            return Ok;
        }
        catch (Exception exception)
        {
            var text = exception is BridgeMismatchException or ComponentFilesException ? exception.Message : exception.ToString();
            *messageLength = Math.Min(text.Length, messageCapacity);
            text.AsSpan(0, *messageLength).CopyTo(new Span<char>(message, messageCapacity));
            return exception is ComponentFilesException ? FilesDamaged : Mismatch;
        }
    }

    private static void Attach(IntPtr native)
    {
        NativeCallbacks.Attach(*(NativeApi*)native);
        if (attached)
            return;
        SharedAssemblies.Load();
        ResolveComponentDependencies();
        ScriptThreadFailures.Install();
        FinalizerBounds.Attach();
        attached = true;
        CodeProviders.CompilerWarmUp.Start();
    }

    // The default context knows only the framework; the component's own dependencies lie beside it.
    private static void ResolveComponentDependencies()
    {
        var resolver = new AssemblyDependencyResolver(typeof(Bootstrap).Assembly.Location);
        AssemblyLoadContext.Default.Resolving += (context, name) =>
            resolver.ResolveAssemblyToPath(name) is { } path ? context.LoadFromAssemblyPath(path) : null;
    }
}

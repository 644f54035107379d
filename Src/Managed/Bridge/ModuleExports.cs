using Ambrel.Native;
using Ambrel.Domains;
using System.Globalization;
using System.Reflection;
using System.Runtime.InteropServices;

namespace Ambrel.Bridge;

internal static unsafe partial class Exports
{
    [UnmanagedCallersOnly]
    private static int SetThreadCulture(char* name, int length, Failure* failure) =>
        Run(failure, () =>
        {
            var culture = new CultureInfo(NativeText.Read(name, length));
            Thread.CurrentThread.CurrentCulture = culture;
            Thread.CurrentThread.CurrentUICulture = culture;
        });

    [UnmanagedCallersOnly]
    private static int GetThreadCultures(IntPtr cultureSink, IntPtr uiCultureSink, Failure* failure) =>
        Run(failure, () =>
        {
            NativeCallbacks.SetString(cultureSink, Thread.CurrentThread.CurrentCulture.Name);
            NativeCallbacks.SetString(uiCultureSink, Thread.CurrentThread.CurrentUICulture.Name);
        });

    [UnmanagedCallersOnly]
    private static int InitializeStorage(Failure* failure) => Run(failure, ObjectStorage.Initialize);

    [UnmanagedCallersOnly]
    private static int DeinitializeStorage(Failure* failure) => Run(failure, ObjectStorage.Deinitialize);

    [UnmanagedCallersOnly]
    private static int SystemAssemblyPath(IntPtr sink, Failure* failure) =>
        Run(failure, () => NativeCallbacks.SetString(sink, typeof(Uri).Assembly.Location));

    [UnmanagedCallersOnly]
    private static int CompileCacheProblem(IntPtr sink, Failure* failure) =>
        Run(failure, () => NativeCallbacks.SetString(sink, CodeProviders.CompileCache.CompileCache.Problem ?? ""));

    // The runtime opens the file itself: a FIFO or a device there would block it, so the file is looked at first.
    [UnmanagedCallersOnly]
    private static int ReadAssemblyName(char* path, int length, NativeAssemblyName* name, Failure* failure) =>
        Run(failure, () =>
        {
            string file = NativeText.Read(path, length);
            CheckedFile.ThrowIfNotRegular(file);
            NativeAssemblyName.Write(AssemblyName.GetAssemblyName(file), name);
        });

    [UnmanagedCallersOnly]
    private static int StorageRelease(int id, Failure* failure) => Run(failure, () => Storage.Release(id));

    [UnmanagedCallersOnly]
    private static int StorageDuplicate(int id, int* newId, Failure* failure) =>
        Run(failure, () =>
        {
            ObjectStorage storage = Storage;
            *newId = storage.Add(storage.Get(id));
        });

    [UnmanagedCallersOnly]
    private static int NoOperation() => Failure.Ok;

    [UnmanagedCallersOnly]
    private static int LiveUnloadedContexts(int collectFirst, int* count, Failure* failure) =>
        Run(failure, () =>
        {
            if (collectFirst != 0)
                CollectGarbage();
            *count = Domains.ScriptDomain.LiveUnloadedContexts();
        });

    private static void CollectGarbage()
    {
        Domains.BackgroundUnloads.WaitForAdded(TimeSpan.FromSeconds(10));
        for (int round = 0; round < 10 && Domains.ScriptDomain.LiveUnloadedContexts() > 0; round++)
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }
    }
}

using Ambrel.Native;
using System.Globalization;
using System.Reflection;
using System.Runtime.InteropServices;

namespace Ambrel.Bridge;

internal static unsafe partial class Exports
{
    [UnmanagedCallersOnly]
    private static int SetThreadCulture(char* name, int length, Failure* failure)
    {
        try
        {
            var culture = new CultureInfo(NativeText.Read(name, length));
            Thread.CurrentThread.CurrentCulture = culture;
            Thread.CurrentThread.CurrentUICulture = culture;
            return Failure.Ok;
        }
        catch (Exception exception)
        {
            return Failure.Report(exception, failure);
        }
    }

    [UnmanagedCallersOnly]
    private static int GetThreadCultures(IntPtr cultureSink, IntPtr uiCultureSink, Failure* failure)
    {
        try
        {
            NativeCallbacks.SetString(cultureSink, Thread.CurrentThread.CurrentCulture.Name);
            NativeCallbacks.SetString(uiCultureSink, Thread.CurrentThread.CurrentUICulture.Name);
            return Failure.Ok;
        }
        catch (Exception exception)
        {
            return Failure.Report(exception, failure);
        }
    }

    [UnmanagedCallersOnly]
    private static int InitializeStorage(Failure* failure)
    {
        try
        {
            CManagedObjectStorage.Initialize();
            return Failure.Ok;
        }
        catch (Exception exception)
        {
            return Failure.Report(exception, failure);
        }
    }

    [UnmanagedCallersOnly]
    private static int DeinitializeStorage(Failure* failure)
    {
        try
        {
            CManagedObjectStorage.Deinitialize();
            return Failure.Ok;
        }
        catch (Exception exception)
        {
            return Failure.Report(exception, failure);
        }
    }

    [UnmanagedCallersOnly]
    private static int SystemAssemblyPath(IntPtr sink, Failure* failure)
    {
        try
        {
            NativeCallbacks.SetString(sink, typeof(Uri).Assembly.Location);
            return Failure.Ok;
        }
        catch (Exception exception)
        {
            return Failure.Report(exception, failure);
        }
    }

    [UnmanagedCallersOnly]
    private static int ReadAssemblyName(char* path, int length, NativeAssemblyName* name, Failure* failure)
    {
        try
        {
            NativeAssemblyName.Write(AssemblyName.GetAssemblyName(NativeText.Read(path, length)), name);
            return Failure.Ok;
        }
        catch (Exception exception)
        {
            return Failure.Report(exception, failure);
        }
    }

    [UnmanagedCallersOnly]
    private static int StorageRelease(int id, Failure* failure)
    {
        try
        {
            Storage.Release(id);
            return Failure.Ok;
        }
        catch (Exception exception)
        {
            return Failure.Report(exception, failure);
        }
    }

    [UnmanagedCallersOnly]
    private static int StorageDuplicate(int id, int* newId, Failure* failure)
    {
        try
        {
            CManagedObjectStorage storage = Storage;
            *newId = storage.Add(storage.Get(id));
            return Failure.Ok;
        }
        catch (Exception exception)
        {
            return Failure.Report(exception, failure);
        }
    }

    [UnmanagedCallersOnly]
    private static int NoOperation() => Failure.Ok;

    [UnmanagedCallersOnly]
    private static int LiveUnloadedContexts(int collectFirst, int* count, Failure* failure)
    {
        try
        {
            if (collectFirst != 0)
                CollectGarbage();
            *count = Domains.ScriptDomain.LiveUnloadedContexts();
            return Failure.Ok;
        }
        catch (Exception exception)
        {
            return Failure.Report(exception, failure);
        }
    }

    private static void CollectGarbage()
    {
        for (int round = 0; round < 10 && Domains.ScriptDomain.LiveUnloadedContexts() > 0; round++)
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }
    }
}

using Ambrel.Native;
using System.Reflection;

namespace Ambrel.Domains;

// The one process-wide store through which native objects hold managed objects of any domain by id.
public sealed class ObjectStorage
{
    // Each domain's entry leads to the one storage; keyed by domain id. Reads take no lock.
    private static readonly SnapshotMap<ObjectStorage> primaryStorage = new();

    private readonly SnapshotMap<object> objects = new();
    private readonly Lock idLock = new();
    private int lastId = 1;

    public int Add(object newObject)
    {
        lock (idLock)
        {
            int id = NewId();
            objects.Set(id, newObject);
            return id;
        }
    }

    public object Get(int id)
    {
        InternalError.Check(id != 0, "An object was asked for under the id 0, which holds none.");
        return objects.TryGetValue(id, out object? stored)
            ? stored
            : throw new KeyNotFoundException($"No object is stored under the id {id}.");
    }

    public T Get<T>(int id) where T : class => (T)Get(id);

    // Null for an id that holds nothing.
    public object? TryGet(int id) => id != 0 && objects.TryGetValue(id, out object? stored) ? stored : null;

    public void Release(int id)
    {
        InternalError.Check(id != 0, "The id 0, which holds no object, was released.");
        objects.Remove(id);
    }

    public int Count => objects.Count;

    // The storage as the calling thread's current domain sees it. A thread still inside a domain
    // that has gone is reported and then served by the default domain's entry: it is the same storage.
    public static ObjectStorage GetStorage()
    {
        ObjectStorage? storage = EntryOf(ScriptDomain.Current.Id);
        if (storage != null)
            return storage;
        InternalError.Report();
        return EntryOf(ScriptDomain.Default.Id)
            ?? throw new InvalidOperationException("The object storage is not initialised: the component's module was not initialised.");
    }

    public static bool HasEntry(ScriptDomain domain) => EntryOf(domain.Id) != null;

    public static ScriptDomain CreateDomain(string domainName)
    {
        TurnoverBound.WaitForRoom();
        ObjectStorage storage = GetStorage();
        ScriptDomain domain = ScriptDomain.CreateDomain(domainName);
        CInitializeStorageOnDomain initializer = domain.CreateInstance(() => new CInitializeStorageOnDomain());
        domain.DoCallBack(() => initializer.Initialize(storage));
        return domain;
    }

    public static void Initialize()
    {
        InternalError.Check(primaryStorage.IsEmpty, "The object storage was initialised twice.");
        ScriptDomain current = ScriptDomain.Current;
        InternalError.Check(current.IsDefaultAppDomain, "The object storage was initialised inside a script domain.");
        SetEntry(current.Id, new ObjectStorage());
        current.AssemblyResolve += DefaultAssemblyResolution.ResolveDefaultAssembly;
    }

    public static void Deinitialize() => RemoveEntry(ScriptDomain.Current.Id);

    internal static void SetEntry(int domainId, ObjectStorage storage) => primaryStorage.Set(domainId, storage);

    internal static bool RemoveEntry(int domainId) => primaryStorage.Remove(domainId);

    private static ObjectStorage? EntryOf(int domainId) =>
        primaryStorage.TryGetValue(domainId, out ObjectStorage? storage) ? storage : null;

    // Ids rise from 2, wrap around and skip ids in use and 0, which means "no object".
    private int NewId()
    {
        do
        {
            lastId = unchecked(lastId + 1);
        } while (lastId == 0 || objects.ContainsKey(lastId));
        return lastId;
    }
}

// Made inside each new domain: registers the domain's view of the storage and removes it when the
// domain unloads.
public sealed class CInitializeStorageOnDomain
{
    public CInitializeStorageOnDomain()
    {
        ScriptDomain.Current.AssemblyResolve += DefaultAssemblyResolution.ResolveDefaultAssembly;
    }

    public void Initialize(ObjectStorage storageRef)
    {
        ScriptDomain current = ScriptDomain.Current;
        ObjectStorage.SetEntry(current.Id, storageRef);
        current.DomainUnload += Uninitialize;
    }

    public void Uninitialize(object? sender, EventArgs e)
    {
        var domain = (ScriptDomain)sender!;
        InternalError.Check(ObjectStorage.RemoveEntry(domain.Id), $"The storage of {domain} was removed twice.");
        ScriptDomain.Current.DomainUnload -= Uninitialize;
    }
}

internal static class DefaultAssemblyResolution
{
    private static readonly Assembly Component = typeof(DefaultAssemblyResolution).Assembly;

    // Binds the component's own assembly, once per domain.
    public static Assembly? ResolveDefaultAssembly(object? sender, ResolveEventArgs args)
    {
        if (!string.Equals(args.Name, Component.FullName, StringComparison.Ordinal))
            return null;
        ScriptDomain.Current.AssemblyResolve -= ResolveDefaultAssembly;
        return Component;
    }
}

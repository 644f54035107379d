namespace Ambrel.Bridge;

// The managed half's exports. Each catches everything: no exception crosses into native code.
internal static unsafe partial class Exports
{
    public static ManagedApi Table() => new()
    {
        SetThreadCulture = &SetThreadCulture,
        GetThreadCultures = &GetThreadCultures,
        InitializeStorage = &InitializeStorage,
        DeinitializeStorage = &DeinitializeStorage,
        SystemAssemblyPath = &SystemAssemblyPath,
        ReadAssemblyName = &ReadAssemblyName,
        StorageRelease = &StorageRelease,
        StorageDuplicate = &StorageDuplicate,
        CreateDomain = &CreateDomain,
        DomainFriendlyName = &DomainFriendlyName,
        DomainIsCurrent = &DomainIsCurrent,
        UnloadDomain = &UnloadDomain,
        CreateResolver = &CreateResolver,
        ResolverRegisterFile = &ResolverRegisterFile,
        ResolverRegisterImage = &ResolverRegisterImage,
        ResolverRegisterFromCache = &ResolverRegisterFromCache,
        ResolverSetCallback = &ResolverSetCallback,
        ResolverUninitialize = &ResolverUninitialize,
        ResolverReleaseComObjects = &ResolverReleaseComObjects,
        ProxyLocation = &ProxyLocation,
        ProxyAssemblyName = &ProxyAssemblyName,
        ProxyIsExecutable = &ProxyIsExecutable,
        ProxyExecute = &ProxyExecute,
        ProxyInitializeStaticObject = &ProxyInitializeStaticObject,
        Compile = &Compile,
        NoOperation = &NoOperation,
        LiveUnloadedContexts = &LiveUnloadedContexts,
        DomainInterrupt = &DomainInterrupt,
        SetScriptChecks = &SetScriptChecks,
    };

    private static CManagedObjectStorage Storage => CManagedObjectStorage.GetStorage();

    // Stores a new object in the storage of the calling thread's current domain.
    private static int Store(object value) => Storage.Add(value);
}

using System.Runtime.InteropServices;

namespace Ambrel.Bridge;

// Mirror of AmbrelManagedApi in Src/Bridge/Bridge.h, field by field.
[StructLayout(LayoutKind.Sequential)]
internal unsafe struct ManagedApi
{
    public delegate* unmanaged<char*, int, Failure*, int> SetThreadCulture;
    public delegate* unmanaged<IntPtr, IntPtr, Failure*, int> GetThreadCultures;
    public delegate* unmanaged<Failure*, int> InitializeStorage;
    public delegate* unmanaged<Failure*, int> DeinitializeStorage;
    public delegate* unmanaged<IntPtr, Failure*, int> SystemAssemblyPath;
    public delegate* unmanaged<char*, int, NativeAssemblyName*, Failure*, int> ReadAssemblyName;

    public delegate* unmanaged<int, Failure*, int> StorageRelease;
    public delegate* unmanaged<int, int*, Failure*, int> StorageDuplicate;

    public delegate* unmanaged<char*, int, int*, Failure*, int> CreateDomain;
    public delegate* unmanaged<int, IntPtr, Failure*, int> DomainFriendlyName;
    public delegate* unmanaged<int, int*, Failure*, int> DomainIsCurrent;
    public delegate* unmanaged<int, Failure*, int> UnloadDomain;
    public delegate* unmanaged<int, IntPtr, int*, Failure*, int> CreateResolver;

    public delegate* unmanaged<int, char*, int, int*, Failure*, int> ResolverRegisterFile;
    public delegate* unmanaged<int, char*, int, char*, int, int*, Failure*, int> ResolverRegisterImage;
    public delegate* unmanaged<int, char*, int, int*, Failure*, int> ResolverRegisterFromCache;
    public delegate* unmanaged<int, IntPtr, Failure*, int> ResolverSetCallback;
    public delegate* unmanaged<int, Failure*, int> ResolverUninitialize;
    public delegate* unmanaged<int, IntPtr*, int, Failure*, int> ResolverReleaseComObjects;

    public delegate* unmanaged<int, IntPtr, Failure*, int> ProxyLocation;
    public delegate* unmanaged<int, NativeAssemblyName*, Failure*, int> ProxyAssemblyName;
    public delegate* unmanaged<int, int*, Failure*, int> ProxyIsExecutable;
    public delegate* unmanaged<int, IntPtr, int, Failure*, int> ProxyExecute;
    public delegate* unmanaged<int, char*, int, IntPtr, int*, Failure*, int> ProxyInitializeStaticObject;

    public delegate* unmanaged<NativeCompileRequest*, int*, Failure*, int> Compile;

    public delegate* unmanaged<int> NoOperation;

    public delegate* unmanaged<int, int*, Failure*, int> LiveUnloadedContexts;

    public delegate* unmanaged<int, Failure*, int> DomainInterrupt;
    public delegate* unmanaged<int, int> SetScriptChecks;
}

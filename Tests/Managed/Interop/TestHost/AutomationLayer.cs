using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using Ambrel.Native;

namespace Ambrel.Tests.Interop.TestHost;

// Attaches the automation layer's functions from the component's callback table, as the bootstrap
// does; the other callbacks stay unset, as they are without the native half.
internal static unsafe class AutomationLayer
{
    [ModuleInitializer]
    internal static void Attach()
    {
        string library = Environment.GetEnvironmentVariable("AMBREL_TEST_NATIVES")
            ?? throw new InvalidOperationException("AMBREL_TEST_NATIVES names no library of native callbacks.");
        var tableOf = (delegate* unmanaged<NativeApi*>)NativeLibrary.GetExport(NativeLibrary.Load(library),
            "AmbrelTestNativeCallbacks");
        NativeApi* full = tableOf();
        NativeCallbacks.Attach(new NativeApi
        {
            SafeArrayCreate = full->SafeArrayCreate,
            SafeArrayDestroy = full->SafeArrayDestroy,
            SafeArrayGetDim = full->SafeArrayGetDim,
            SafeArrayGetElemsize = full->SafeArrayGetElemsize,
            SafeArrayGetLBound = full->SafeArrayGetLBound,
            SafeArrayGetUBound = full->SafeArrayGetUBound,
            SafeArrayPtrOfIndex = full->SafeArrayPtrOfIndex,
            VariantClear = full->VariantClear,
            SysAllocStringLen = full->SysAllocStringLen,
            SysStringLen = full->SysStringLen,
            SysFreeString = full->SysFreeString,
        });
    }
}

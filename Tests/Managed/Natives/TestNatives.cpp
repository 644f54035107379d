// The component's native callback table, for managed tests that run without the native half.
#include "Runtime/NativeCallbacks.h"

extern "C" __attribute__((visibility("default"))) const AmbrelNativeApi* AmbrelTestNativeCallbacks()
{
    return &Ambrel::NativeCallbacks();
}

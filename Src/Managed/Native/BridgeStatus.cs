namespace Ambrel.Native;

// Mirror of AmbrelStatus: what an export or a native callback returns.
internal enum BridgeStatus
{
    Ok = 0,
    ManagedFailure = 1,
    CarriedNative = 2,
    NativeOutOfMemory = 3,
}

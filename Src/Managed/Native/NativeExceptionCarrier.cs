using Ambrel.Guard;

namespace Ambrel.Native;

// Carries a native in-house exception across managed frames, so that it reaches the host as the
// very same object.
public sealed class NativeExceptionCarrier : Exception
{
    private const int Parked = (int)BridgeStatus.CarriedNative;
    private const int OutOfMemory = (int)BridgeStatus.NativeOutOfMemory;

    public NativeExceptionCarrier(IntPtr nativeException)
        : base("A native exception of the host passed through managed code.")
    {
        NativeException = nativeException;
    }

    public IntPtr NativeException { get; }

    // The outcome of a native callback as an exception: the parked one carried, or no memory left.
    internal static void ThrowIfParked(int status, IntPtr parked)
    {
        if (status == Parked)
            throw new NativeExceptionCarrier(parked);
        if (status == OutOfMemory)
            throw new OutOfMemoryException("The native half of the component ran out of memory.");
    }

    // Drops what a native callback parked, for a caller that reports nothing.
    internal static void DiscardIfParked(int status, IntPtr parked)
    {
        if (status == Parked)
            NativeCallbacks.DeleteNativeException(parked);
    }

    // The carrier anywhere in the chain of inner exceptions, if any.
    public static NativeExceptionCarrier? Find(Exception exception) =>
        InnerChain.Of(exception).OfType<NativeExceptionCarrier>().FirstOrDefault();

    // Frees the native exception of a failure that managed code swallows.
    public static void Discard(Exception exception)
    {
        if (Find(exception) is { } carrier)
            NativeCallbacks.DeleteNativeException(carrier.NativeException);
    }
}

using Ambrel.Guard;
using Ambrel.Native;
using System.Reflection;
using System.Runtime.InteropServices;

namespace Ambrel.Bridge;

// Mirror of AmbrelFailure.
[StructLayout(LayoutKind.Sequential)]
internal struct Failure
{
    public IntPtr FullText;
    public IntPtr PlainMessage;
    public IntPtr NativeException;
    public IntPtr ScriptFrames;

    public const int Ok = (int)BridgeStatus.Ok;
    private const int ManagedFailure = (int)BridgeStatus.ManagedFailure;
    private const int CarriedNative = (int)BridgeStatus.CarriedNative;

    // Hands an exception that reached an export to the native side.
    public static unsafe int Report(Exception exception, Failure* failure)
    {
        if (NativeExceptionCarrier.Find(exception) is { } carrier)
        {
            failure->NativeException = carrier.NativeException;
            return CarriedNative;
        }
        Exception escaped = Escaped(exception);
        try
        {
            NativeCallbacks.SetString(failure->FullText, FailureText.Of(escaped));
            NativeCallbacks.SetString(failure->PlainMessage, FailureText.MessageOf(escaped));
            NativeCallbacks.SetString(failure->ScriptFrames, FailureText.ScriptPositions(escaped));
        }
        catch (NativeExceptionCarrier textFailure)
        {
            failure->NativeException = textFailure.NativeException;
            return CarriedNative;
        }
        catch (OutOfMemoryException)
        {
            // The texts stay as far as the native half could take them.
        }
        return ManagedFailure;
    }

    // What the script let escape: without the wrappers around it, the TargetInvocationException of the
    // component's reflection call (it has no frame of script code; one the script's own call raised has)
    // and the TypeInitializationException of a static constructor that failed.
    // Bounded as the chain is, which a script can make go round.
    public static Exception Escaped(Exception exception)
    {
        Exception current = exception;
        int steps = 0;
        while (current is TargetInvocationException { InnerException: { } invoked } && FailureText.ScriptFrames(current).Length == 0
            && steps++ < InnerChain.Longest)
            current = invoked;
        while (current is TypeInitializationException { InnerException: { } initializing } && steps++ < InnerChain.Longest)
            current = initializing;
        return current;
    }
}

using Ambrel.Native;
using System.Runtime.InteropServices;

namespace Ambrel.Bridge;

// Mirror of AmbrelFailure.
[StructLayout(LayoutKind.Sequential)]
internal struct Failure
{
    public IntPtr FullText;
    public IntPtr PlainMessage;
    public IntPtr NativeException;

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
        Exception innermost = Innermost(exception);
        try
        {
            NativeCallbacks.SetString(failure->FullText, FailureText.Of(innermost));
            NativeCallbacks.SetString(failure->PlainMessage, innermost.Message);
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

    public static Exception Innermost(Exception exception)
    {
        Exception current = exception;
        while (current.InnerException != null)
            current = current.InnerException;
        return current;
    }
}

using System.Runtime.InteropServices;

namespace Ambrel.Native;

// Mirror of AmbrelNativeApi in Src/Native/Runtime/Bridge.h.
[StructLayout(LayoutKind.Sequential)]
internal unsafe struct NativeApi
{
    public delegate* unmanaged<IntPtr, char*, int, IntPtr*, int> SetString;
    public delegate* unmanaged<char*, int, int, IntPtr*, int> ReportInternalError;
    public delegate* unmanaged<char*, int, IntPtr*, int> ReportWarning;
    public delegate* unmanaged<IntPtr, IntPtr, char*, int, IntPtr, int*, IntPtr*, int> ResolveThroughHost;
    public delegate* unmanaged<IntPtr, void> DeleteNativeException;
    public delegate* unmanaged<IntPtr> NewString;
    public delegate* unmanaged<IntPtr, int*, char*> StringText;
    public delegate* unmanaged<IntPtr, void> DeleteString;
    public delegate* unmanaged<IntPtr, char*, int, int, int, char*, int, char*, int, int, IntPtr*, int> AddDiagnostic;
    public delegate* unmanaged<int> HostHandlesWarnings;

    public delegate* unmanaged<ushort, uint, SafeArrayBound*, IntPtr> SafeArrayCreate;
    public delegate* unmanaged<IntPtr, int> SafeArrayDestroy;
    public delegate* unmanaged<IntPtr, uint> SafeArrayGetDim;
    public delegate* unmanaged<IntPtr, uint> SafeArrayGetElemsize;
    public delegate* unmanaged<IntPtr, uint, int*, int> SafeArrayGetLBound;
    public delegate* unmanaged<IntPtr, uint, int*, int> SafeArrayGetUBound;
    public delegate* unmanaged<IntPtr, int*, void**, int> SafeArrayPtrOfIndex;
    public delegate* unmanaged<IntPtr, int> VariantClear;
    public delegate* unmanaged<char*, uint, char*> SysAllocStringLen;
    public delegate* unmanaged<char*, uint> SysStringLen;
    public delegate* unmanaged<char*, void> SysFreeString;
}

// Mirror of SAFEARRAYBOUND.
[StructLayout(LayoutKind.Sequential)]
internal readonly struct SafeArrayBound(uint elements, int lowerBound)
{
    public readonly uint Elements = elements;
    public readonly int LowerBound = lowerBound;
}

// Mirror of AmbrelResolveOutcome: what asking the host's assembly-resolve callback gave.
internal enum HostResolveOutcome
{
    None = 0,
    ThisDomain = 1,
    OtherDomain = 2,
}

// The native callbacks, as managed calls. A native exception raised in one comes back as a carrier.
internal static unsafe class NativeCallbacks
{
    private static NativeApi api;

    public static void Attach(in NativeApi table) => api = table;

    // The automation layer's functions, called as they are.
    public static ref readonly NativeApi Automation => ref api;

    public static void SetString(IntPtr sink, string? text)
    {
        IntPtr parked = IntPtr.Zero;
        int status;
        fixed (char* chars = text)
            status = api.SetString(sink, chars, text?.Length ?? 0, &parked);
        NativeExceptionCarrier.ThrowIfParked(status, parked);
    }

    public static void ReportInternalError(string file, int line)
    {
        // Without the native half (managed tests) a report has nobody to go to.
        if (api.ReportInternalError == null)
            throw new InvalidOperationException($"Internal error at {file}:{line}.");
        IntPtr parked = IntPtr.Zero;
        int status;
        fixed (char* chars = file)
            status = api.ReportInternalError(chars, file.Length, line, &parked);
        NativeExceptionCarrier.ThrowIfParked(status, parked);
    }

    // Hands the text to the host's warning handler; what the handler throws is dropped.
    public static void ReportWarning(string text)
    {
        // Without the native half (managed tests) a warning has nobody to go to.
        if (api.ReportWarning == null)
            return;
        IntPtr parked = IntPtr.Zero;
        int status;
        fixed (char* chars = text)
            status = api.ReportWarning(chars, text.Length, &parked);
        NativeExceptionCarrier.DiscardIfParked(status, parked);
    }

    // Whether the host installed a warning handler; without one a warning would go to stderr.
    public static bool HostHandlesWarnings => api.HostHandlesWarnings != null && api.HostHandlesWarnings() != 0;

    public static HostResolveOutcome ResolveThroughHost(IntPtr callback, IntPtr domain, string name, IntPtr fullNameSink)
    {
        IntPtr parked = IntPtr.Zero;
        int outcome = 0;
        int status;
        fixed (char* chars = name)
            status = api.ResolveThroughHost(callback, domain, chars, name.Length, fullNameSink, &outcome, &parked);
        NativeExceptionCarrier.ThrowIfParked(status, parked);
        return (HostResolveOutcome)outcome;
    }

    public static void DeleteNativeException(IntPtr exception) => api.DeleteNativeException(exception);

    public static IntPtr NewString()
    {
        IntPtr text = api.NewString();
        return text != IntPtr.Zero ? text : throw new OutOfMemoryException("No memory for a native string.");
    }

    public static string StringText(IntPtr text)
    {
        int length;
        char* chars = api.StringText(text, &length);
        return new string(chars, 0, length);
    }

    public static void DeleteString(IntPtr text) => api.DeleteString(text);

    public static void AddDiagnostic(IntPtr diagnostics, string? file, int line, int column, string? message, string? code, bool isWarning)
    {
        IntPtr parked = IntPtr.Zero;
        int status;
        fixed (char* fileChars = file)
        fixed (char* messageChars = message)
        fixed (char* codeChars = code)
            status = api.AddDiagnostic(diagnostics, fileChars, file?.Length ?? 0, line, column, messageChars,
                message?.Length ?? 0, codeChars, code?.Length ?? 0, isWarning ? 1 : 0, &parked);
        NativeExceptionCarrier.ThrowIfParked(status, parked);
    }
}

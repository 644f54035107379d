using Ambrel.Native;

namespace Ambrel.Interop;

/// <summary>BSTRs, allocated, read and freed by the automation layer.</summary>
internal static unsafe class Bstr
{
    public static IntPtr Allocate(string text)
    {
        char* bstr;
        fixed (char* chars = text)
            bstr = NativeCallbacks.Automation.SysAllocStringLen(chars, (uint)text.Length);
        return bstr != null ? (IntPtr)bstr : throw new OutOfMemoryException("No memory for a BSTR.");
    }

    public static string? Read(IntPtr bstr) =>
        bstr == IntPtr.Zero ? null : new string((char*)bstr, 0, (int)NativeCallbacks.Automation.SysStringLen((char*)bstr));

    public static void Free(IntPtr bstr) => NativeCallbacks.Automation.SysFreeString((char*)bstr);
}

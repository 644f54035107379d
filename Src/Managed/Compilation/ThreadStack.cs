using System.Runtime.InteropServices;

namespace Ambrel.CodeProviders;

/// <summary>How much stack the calling thread has left, from the bounds the C library reports for it.</summary>
internal static unsafe partial class ThreadStack
{
    // Larger than pthread_attr_t on every architecture the runtime supports.
    private const int AttributesSize = 256;

    // This thread's stack: known once asked, empty when the C library cannot tell.
    [ThreadStatic]
    private static bool _known;
    [ThreadStatic]
    private static nint _lowest;
    [ThreadStatic]
    private static nint _highest;

    /// <summary>
    /// The bytes between the caller's frame and the end of its thread's stack; 0 when unknown, or when the
    /// frame is not on that stack (a stack the host switched to).
    /// </summary>
    public static long Remaining()
    {
        if (!_known)
        {
            (_lowest, _highest) = Find();
            _known = true;
        }
        byte here = 0;
        nint frame = (nint)(&here);
        return frame > _lowest && frame < _highest ? frame - _lowest : 0;
    }

    private static (nint Lowest, nint Highest) Find()
    {
        byte* attributes = stackalloc byte[AttributesSize];
        try
        {
            if (GetAttributes(Self(), attributes) != 0)
            {
                return (0, 0);
            }
            nint address;
            nuint size;
            int failed = GetStack(attributes, &address, &size);
            DestroyAttributes(attributes);
            return failed != 0 || address <= 0 ? (0, 0) : (address, address + (nint)size);
        }
        catch (Exception failure) when (failure is DllNotFoundException or EntryPointNotFoundException)
        {
            return (0, 0);
        }
    }

    [LibraryImport("libc", EntryPoint = "pthread_self")]
    private static partial nint Self();

    [LibraryImport("libc", EntryPoint = "pthread_getattr_np")]
    private static partial int GetAttributes(nint thread, byte* attributes);

    [LibraryImport("libc", EntryPoint = "pthread_attr_getstack")]
    private static partial int GetStack(byte* attributes, nint* address, nuint* size);

    [LibraryImport("libc", EntryPoint = "pthread_attr_destroy")]
    private static partial int DestroyAttributes(byte* attributes);
}

using System.Runtime.InteropServices;

namespace Ambrel.CodeProviders;

/// <summary>How much stack the calling thread has left, from the bounds the C library reports for it.</summary>
internal static unsafe partial class ThreadStack
{
    // Larger than pthread_attr_t on every architecture the runtime supports.
    private const int AttributesSize = 256;

    // The lowest address of this thread's stack; 0 until asked, -1 when the C library cannot tell.
    [ThreadStatic]
    private static nint _lowest;

    /// <summary>The bytes between the caller's frame and the end of its thread's stack; 0 when unknown.</summary>
    public static long Remaining()
    {
        if (_lowest == 0)
        {
            _lowest = FindLowest();
        }
        byte here = 0;
        return _lowest < 0 ? 0 : Math.Max(0, (long)((nint)(&here) - _lowest));
    }

    private static nint FindLowest()
    {
        byte* attributes = stackalloc byte[AttributesSize];
        try
        {
            if (GetAttributes(Self(), attributes) != 0)
            {
                return -1;
            }
            nint address;
            nuint size;
            int failed = GetStack(attributes, &address, &size);
            DestroyAttributes(attributes);
            return failed != 0 || address <= 0 ? -1 : address;
        }
        catch (Exception failure) when (failure is DllNotFoundException or EntryPointNotFoundException)
        {
            return -1;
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

using System.Runtime.InteropServices;

namespace Ambrel.Guard;

/// <summary>
/// The lowest stack address at which script code may still enter a method on the calling thread: a
/// reserve above the thread's stack limit stays for what the runtime does after the guard's
/// exception is thrown. A catch or finally block runs on top of the frames of the exception it
/// handles, and each exception thrown from one nests another dispatch (some 15 KB) on top of those.
/// </summary>
internal static unsafe class StackFloor
{
    private const nuint Reserve = 512 * 1024;

    // pthread_attr_t is 56 bytes on 64-bit glibc; more room does no harm.
    private const int AttributesSize = 128;

    /// <summary>The floor for the calling thread, or 0 where its stack's limits are unknown. A small stack keeps half.</summary>
    public static nuint OfThisThread()
    {
        (nuint low, nuint size) = ThreadStack();
        return low == 0 ? 0 : low + Math.Min(Reserve, size / 2);
    }

    private static (nuint Low, nuint Size) ThreadStack()
    {
        if (!OperatingSystem.IsLinux())
            return (0, 0);
        byte* attributes = stackalloc byte[AttributesSize];
        try
        {
            if (pthread_getattr_np(pthread_self(), attributes) != 0)
                return (0, 0);
            try
            {
                return pthread_attr_getstack(attributes, out nuint low, out nuint size) == 0 ? (low, size) : (0, 0);
            }
            finally
            {
                pthread_attr_destroy(attributes);
            }
        }
        catch (Exception exception) when (exception is DllNotFoundException or EntryPointNotFoundException)
        {
            return (0, 0);
        }
    }

    [DllImport("libc", ExactSpelling = true)]
    private static extern nint pthread_self();

    [DllImport("libc", ExactSpelling = true)]
    private static extern int pthread_getattr_np(nint thread, byte* attributes);

    [DllImport("libc", ExactSpelling = true)]
    private static extern int pthread_attr_getstack(byte* attributes, out nuint low, out nuint size);

    [DllImport("libc", ExactSpelling = true)]
    private static extern int pthread_attr_destroy(byte* attributes);
}

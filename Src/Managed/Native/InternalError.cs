using System.Runtime.CompilerServices;

namespace Ambrel.Native;

// Consistency checks of the managed half. A failed one goes into the exception the host receives, and to
// the host's internal-error handler when the host installed one.
public static class InternalError
{
    // Reports and returns when the host's handler returns.
    public static void Report([CallerFilePath] string file = "", [CallerLineNumber] int line = 0)
        => NativeCallbacks.ReportInternalError(Path.GetFileName(file), line);

    // Reports, then returns the exception to throw.
    public static InvalidOperationException Fail(string message, [CallerFilePath] string file = "",
        [CallerLineNumber] int line = 0)
    {
        Report(file, line);
        return new InvalidOperationException(message);
    }

    public static void Check(bool condition, string message, [CallerFilePath] string file = "",
        [CallerLineNumber] int line = 0)
    {
        if (!condition)
            throw Fail(message, file, line);
    }
}

using System.Runtime.CompilerServices;

namespace Ambrel.Native;

// Consistency checks of the managed half, reported through the in-house library.
public static class InternalError
{
    // Reports and returns when the host's handler returns.
    public static void Report([CallerFilePath] string file = "", [CallerLineNumber] int line = 0)
        => NativeCallbacks.ReportInternalError(Path.GetFileName(file), line);

    public static void Check(bool condition, [CallerFilePath] string file = "", [CallerLineNumber] int line = 0)
    {
        if (!condition)
            Report(file, line);
    }
}

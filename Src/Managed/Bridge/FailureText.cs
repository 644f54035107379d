using System.Diagnostics;
using System.Reflection;

namespace Ambrel.Bridge;

// The text of an exception as a host sees it. The runtime shows the frame that caught an exception even
// when that frame is hidden; an export that is hidden is taken off the end here.
internal static class FailureText
{
    private const string FrameStart = "\n   at ";

    public static string Of(Exception exception)
    {
        string text = exception.ToString();
        MethodBase? catcher = LastFrameMethod(exception);
        if (catcher == null || !catcher.IsDefined(typeof(StackTraceHiddenAttribute), inherit: false))
            return text;
        int lastFrame = text.LastIndexOf(FrameStart, StringComparison.Ordinal);
        bool endsWithCatcher = lastFrame >= 0 && text.IndexOf('\n', lastFrame + 1) < 0
            && text.AsSpan(lastFrame).Contains(catcher.Name, StringComparison.Ordinal);
        return endsWithCatcher ? text[..lastFrame].TrimEnd('\r') : text;
    }

    private static MethodBase? LastFrameMethod(Exception exception)
    {
        try
        {
            StackFrame[] frames = new StackTrace(exception, fNeedFileInfo: false).GetFrames();
            return frames.Length == 0 ? null : frames[^1].GetMethod();
        }
        catch (Exception failure) when (failure is not OutOfMemoryException)
        {
            return null;
        }
    }
}

using System.Diagnostics;
using System.Reflection;

namespace Ambrel.Bridge;

// The text of an exception as a host sees it: its standard form without the frames of the component,
// so a script's failure shows the script's frames (and those of the libraries it called) only.
internal static class FailureText
{
    private static readonly Assembly[] ComponentAssemblies =
        [typeof(FailureText).Assembly, typeof(JScript.JScriptCompiler).Assembly, typeof(JScript.Runtime.JSObject).Assembly];

    public static string Of(Exception exception)
    {
        string text = exception.ToString();
        try
        {
            return WithoutComponentFrames(exception, text);
        }
        catch (Exception failure) when (failure is not OutOfMemoryException)
        {
            return text;
        }
    }

    private static string WithoutComponentFrames(Exception exception, string text)
    {
        string? trace = exception.StackTrace;
        int at = string.IsNullOrEmpty(trace) ? -1 : text.LastIndexOf(trace, StringComparison.Ordinal);
        if (at < 0)
            return text;
        StackFrame[] frames = new StackTrace(exception, fNeedFileInfo: true).GetFrames();
        StackFrame[] kept = [.. frames.Where(frame => !IsComponentFrame(frame))];
        string head = text[..at];
        string tail = text[(at + trace!.Length)..];
        return kept.Length == 0
            ? head.TrimEnd('\r', '\n') + tail
            : head + FrameNames.AsWritten(new StackTrace(kept).ToString().TrimEnd('\r', '\n')) + tail;
    }

    private static bool IsComponentFrame(StackFrame frame) =>
        frame.GetMethod()?.DeclaringType?.Assembly is { } assembly && ComponentAssemblies.Contains(assembly);
}

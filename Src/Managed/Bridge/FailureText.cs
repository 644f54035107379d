using System.Diagnostics;
using System.Reflection;
using System.Text;

namespace Ambrel.Bridge;

// The text of an exception as a host sees it: its standard form without the frames of the component,
// so a script's failure shows the script's frames (and those of the libraries it called) only.
internal static class FailureText
{
    // A runaway recursion leaves tens of thousands of frames. Past this many the text is made from
    // the frames once, identical neighbours told once, and no more than MostLinesShown lines of them.
    private const int DeepTraceFrames = 1000;
    private const int MostLinesShown = 100;

    private static readonly Assembly[] ComponentAssemblies =
        [typeof(FailureText).Assembly, typeof(JScript.JScriptCompiler).Assembly, typeof(JScript.Runtime.JSObject).Assembly];

    public static string Of(Exception exception)
    {
        try
        {
            return new StackTrace(exception, fNeedFileInfo: false).FrameCount > DeepTraceFrames
                ? DeepText(exception)
                : WithoutComponentFrames(exception, exception.ToString());
        }
        catch (Exception failure) when (failure is not OutOfMemoryException)
        {
            return exception.ToString();
        }
    }

    private static string WithoutComponentFrames(Exception exception, string text)
    {
        string? trace = exception.StackTrace;
        int at = string.IsNullOrEmpty(trace) ? -1 : text.LastIndexOf(trace, StringComparison.Ordinal);
        if (at < 0)
            return text;
        StackFrame[] kept = ScriptFrames(exception);
        string head = text[..at];
        string tail = text[(at + trace!.Length)..];
        return kept.Length == 0
            ? head.TrimEnd('\r', '\n') + tail
            : head + FrameNames.AsWritten(new StackTrace(kept).ToString().TrimEnd('\r', '\n')) + tail;
    }

    // The first line as the standard text has it, then the script's frames, shortened.
    private static string DeepText(Exception exception)
    {
        var text = new StringBuilder(exception.Message.Length == 0
            ? exception.GetType().ToString()
            : $"{exception.GetType()}: {exception.Message}");
        StackFrame[] frames = ScriptFrames(exception);
        foreach (string line in Shortened(Collapsed(frames)))
            text.Append(Environment.NewLine).Append(line);
        return text.ToString();
    }

    private static List<string> Collapsed(StackFrame[] frames)
    {
        var lines = new List<string>();
        for (int start = 0; start < frames.Length;)
        {
            int end = start + 1;
            while (end < frames.Length && IsSameCall(frames[end], frames[start]))
                end++;
            lines.Add(FrameNames.AsWritten(new StackTrace(frames[start]).ToString().TrimEnd('\r', '\n')));
            if (end - start > 1)
                lines.Add($"   (the frame above repeats {end - start - 1} more times)");
            start = end;
        }
        return lines;
    }

    private static IEnumerable<string> Shortened(List<string> lines)
    {
        if (lines.Count <= MostLinesShown)
            return lines;
        int half = MostLinesShown / 2;
        return [.. lines.Take(half), $"   ({lines.Count - 2 * half} more lines of frames not shown)", .. lines.TakeLast(half)];
    }

    private static bool IsSameCall(StackFrame frame, StackFrame other) =>
        frame.GetMethod() == other.GetMethod() && frame.GetILOffset() == other.GetILOffset();

    // The frames without ours, and without the reflection call that started the script (the outermost ones).
    private static StackFrame[] ScriptFrames(Exception exception)
    {
        StackFrame[] frames = [.. new StackTrace(exception, fNeedFileInfo: true).GetFrames().Where(frame => !IsComponentFrame(frame))];
        int end = frames.Length;
        while (end > 0 && IsReflectionCall(frames[end - 1]))
            end--;
        return frames[..end];
    }

    private static bool IsReflectionCall(StackFrame frame) =>
        frame.GetMethod()?.DeclaringType is { } type
        && type.Assembly == typeof(object).Assembly
        && (type.Namespace == typeof(MethodBase).Namespace || type == typeof(RuntimeMethodHandle));

    private static bool IsComponentFrame(StackFrame frame) =>
        frame.GetMethod()?.DeclaringType?.Assembly is { } assembly && ComponentAssemblies.Contains(assembly);
}

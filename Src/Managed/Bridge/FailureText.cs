using System.Diagnostics;
using System.Reflection;
using System.Text;

namespace Ambrel.Bridge;

// The text of an exception as a host sees it: the standard form of the exception and its inner ones
// ("---> TYPE: message", each with its frames, every inner exception of an AggregateException), without
// the frames of the component, so a script's failure shows the script's frames (and those of the
// libraries it called) only. Bounded whatever the exception does: a message or chain of any length, a
// chain that goes round, members that throw.
internal static class FailureText
{
    // A runaway recursion leaves tens of thousands of frames. Past this many the text is made from
    // the frames once, identical neighbours told once, and no more than MostLinesShown lines of them.
    private const int DeepTraceFrames = 1000;
    private const int MostLinesShown = 100;
    private const int LongestMessage = 16 * 1024;
    private const int DeepestChain = 32;
    private const string EndOfInner = "   --- End of inner exception stack trace ---";

    private static readonly Assembly[] ComponentAssemblies =
        [typeof(FailureText).Assembly, typeof(JScript.JScriptCompiler).Assembly, typeof(JScript.Runtime.JSObject).Assembly];

    public static string Of(Exception exception)
    {
        var text = new StringBuilder();
        Append(text, exception, new HashSet<Exception>(ReferenceEqualityComparer.Instance), new ScriptLines());
        return text.ToString();
    }

    /// <summary>A line "line\tcolumn\tfile\tmethod" for each frame with a script position, innermost first.</summary>
    public static string ScriptPositions(Exception exception)
    {
        var lines = new ScriptLines();
        var text = new StringBuilder();
        foreach (StackFrame frame in ScriptFrames(exception).Take(MostLinesShown))
        {
            if (lines.PositionOf(frame) is not { } position)
                continue;
            string written = lines.Written(frame).TrimStart();
            string method = written.StartsWith("at ", StringComparison.Ordinal) ? written[3..] : written;
            int file = method.LastIndexOf(" in ", StringComparison.Ordinal);
            text.Append($"{position.Line}\t{position.Column}\t{position.File}\t{(file < 0 ? method : method[..file])}\n");
        }
        return text.ToString();
    }

    /// <summary>The message, bounded, or what went wrong reading it.</summary>
    public static string MessageOf(Exception exception)
    {
        string message;
        try
        {
            message = exception.Message ?? "";
        }
        catch (Exception failure) when (failure is not OutOfMemoryException)
        {
            return $"(its message could not be read: {failure.GetType()})";
        }
        return message.Length <= LongestMessage
            ? message
            : $"{message[..LongestMessage]}... ({message.Length - LongestMessage} more characters)";
    }

    private static void Append(StringBuilder text, Exception exception, HashSet<Exception> seen, ScriptLines lines)
    {
        string message = MessageOf(exception);
        text.Append(exception.GetType()).Append(message.Length == 0 ? "" : ": " + message);
        if (!seen.Add(exception))
        {
            text.Append(" (the same exception again: its inner exceptions go round)");
            return;
        }
        if (InnerOf(exception) is { } inner)
        {
            text.AppendLine().Append(" ---> ");
            AppendInner(text, inner, seen, lines);
            text.AppendLine().Append(EndOfInner);
        }
        AppendFrames(text, exception, lines);
        if (exception is AggregateException aggregate)
        {
            var others = aggregate.InnerExceptions;
            for (int i = 1; i < others.Count; i++)
            {
                text.AppendLine().Append($" ---> (Inner Exception #{i}) ");
                AppendInner(text, others[i], seen, lines);
                text.Append("<---");
            }
        }
    }

    private static void AppendInner(StringBuilder text, Exception inner, HashSet<Exception> seen, ScriptLines lines)
    {
        if (seen.Count >= DeepestChain)
            text.Append("(more inner exceptions not shown)");
        else
            Append(text, inner, seen, lines);
    }

    private static Exception? InnerOf(Exception exception) =>
        exception is AggregateException { InnerExceptions: [var first, ..] } ? first : exception.InnerException;

    private static void AppendFrames(StringBuilder text, Exception exception, ScriptLines lines)
    {
        StackFrame[] frames = ScriptFrames(exception);
        IEnumerable<string> written = frames.Length > DeepTraceFrames
            ? Shortened(Collapsed(frames, lines))
            : frames.Select(frame => lines.Written(frame));
        foreach (string line in written)
            text.AppendLine().Append(line);
    }

    private static List<string> Collapsed(StackFrame[] frames, ScriptLines lines)
    {
        var written = new List<string>();
        for (int start = 0; start < frames.Length;)
        {
            int end = start + 1;
            while (end < frames.Length && IsSameCall(frames[end], frames[start]))
                end++;
            written.Add(lines.Written(frames[start]));
            if (end - start > 1)
                written.Add($"   (the frame above repeats {end - start - 1} more times)");
            start = end;
        }
        return written;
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

    // The frames without ours or those stack traces hide, and without the reflection call that started the script (the outermost ones).
    internal static StackFrame[] ScriptFrames(Exception exception)
    {
        StackFrame[] frames;
        try
        {
            frames = [.. new StackTrace(exception, fNeedFileInfo: true).GetFrames().Where(frame => !IsComponentFrame(frame) && !IsHidden(frame))];
        }
        catch (Exception failure) when (failure is not OutOfMemoryException)
        {
            return [];
        }
        int end = frames.Length;
        while (end > 0 && IsReflectionCall(frames[end - 1]))
            end--;
        return frames[..end];
    }

    private static bool IsReflectionCall(StackFrame frame) =>
        frame.GetMethod()?.DeclaringType is { } type
        && type.Assembly == typeof(object).Assembly
        && (type.Namespace == typeof(MethodBase).Namespace || type == typeof(RuntimeMethodHandle));

    private static bool IsHidden(StackFrame frame) =>
        frame.GetMethod() is { } method
        && (method.IsDefined(typeof(StackTraceHiddenAttribute), false)
            || method.DeclaringType?.IsDefined(typeof(StackTraceHiddenAttribute), false) == true);

    private static bool IsComponentFrame(StackFrame frame) =>
        frame.GetMethod()?.DeclaringType?.Assembly is { } assembly && ComponentAssemblies.Contains(assembly);
}

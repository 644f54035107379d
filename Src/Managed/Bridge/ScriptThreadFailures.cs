using Ambrel.Domains;
using Ambrel.Guard;
using Ambrel.Native;
using System.Diagnostics;
using System.Runtime.ExceptionServices;
using System.Runtime.Loader;

namespace Ambrel.Bridge;

// Exceptions that script code leaves unhandled where no call of the host waits for it: on a thread,
// pool work item, timer or async void method it started, or in a task nobody observed. The thread
// or work item ends, the process lives on, and the host's warning handler gets the failure; an
// interrupt ends them without a warning. The component's own failures keep the runtime's default.
internal static class ScriptThreadFailures
{
    private const string UnhandledHeading = "A thread of a script ended at an exception the script did not handle: ";
    private const string UnobservedHeading = "A task of a script failed and nothing observed its exception: ";

    // Once per process; a handler that someone else set before stays.
    public static void Install()
    {
        TaskScheduler.UnobservedTaskException += OnUnobservedTask;
        try
        {
            ExceptionHandling.SetUnhandledExceptionHandler(OnUnhandled);
        }
        catch (InvalidOperationException)
        {
        }
    }

    private static bool OnUnhandled(Exception exception)
    {
        if (ScriptGuard.Current == null && !HasScriptFrame(exception))
            return false;
        Report(UnhandledHeading, exception);
        return true;
    }

    private static void OnUnobservedTask(object? sender, UnobservedTaskExceptionEventArgs args)
    {
        List<Exception> scripts = [.. args.Exception.InnerExceptions.Where(HasScriptFrame)];
        if (scripts.Count == 0)
            return;
        args.SetObserved();
        foreach (Exception exception in scripts)
            Report(UnobservedHeading, exception);
    }

    // Nothing may escape: the runtime would end the process. A host's exception that reached the
    // script's thread through a callback has nobody left to catch it.
    private static void Report(string heading, Exception exception)
    {
        try
        {
            if (!ScriptGuard.IsInterrupt(exception))
                NativeCallbacks.ReportWarning(heading + FailureText.Of(exception));
            NativeExceptionCarrier.Discard(exception);
        }
        catch (Exception)
        {
        }
    }

    private static bool HasScriptFrame(Exception exception) =>
        new StackTrace(exception).GetFrames().Any(frame =>
            frame.GetMethod()?.Module.Assembly is { } assembly
            && AssemblyLoadContext.GetLoadContext(assembly) is ScriptLoadContext);
}

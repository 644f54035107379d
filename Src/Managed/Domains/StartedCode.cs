using Ambrel.Guard;

namespace Ambrel.Domains;

// The code that scripts of one domain start (threads, pool work items, timers, tasks, continuations)
// takes along the execution context of the run that started it, and with it an interrupt state. A
// run lends its thread one context made once: a swap of contexts allocates nothing, and whatever the
// script sets in it stays behind when the run returns.
internal sealed class StartedCode
{
    // Holds no value of any script: taken when the default domain's interrupts are made, before any run.
    private static readonly ExecutionContext Empty;

    private ExecutionContext? context;

    static StartedCode()
    {
        Empty = ExecutionContext.Capture()!;
    }

    public InterruptState State { get; } = new();

    // Puts the calling thread into this code's context and returns the one to go back to; null
    // when the thread has the flow suppressed, and so keeps its own.
    public ExecutionContext? Lend()
    {
        ExecutionContext? outer = ExecutionContext.Capture();
        if (outer != null)
            ExecutionContext.Restore(context ??= Made());
        return outer;
    }

    public static void GiveBack(ExecutionContext? outer)
    {
        if (outer != null)
            ExecutionContext.Restore(outer);
    }

    private ExecutionContext Made()
    {
        ExecutionContext.Restore(Empty);
        ScriptGuard.Started = State;
        return ExecutionContext.Capture()!;
    }
}

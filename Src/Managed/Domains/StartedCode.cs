using Ambrel.Guard;

namespace Ambrel.Domains;

// Code that scripts of a domain start (threads, pool work items, timers, tasks, continuations) takes
// along the execution context of the run that started it, and in it the domain's state for started
// code. Setting a value of the context costs about as much as a short run, so a thread's outermost
// run leaves the value in place and the next run of the same domain there sets nothing; a run
// inside another puts the outer run's value back.
public static class StartedCode
{
    [ThreadStatic]
    private static int runsOnThread;

    public static Loan Lend(InterruptState state)
    {
        InterruptState? outer = ScriptGuard.Started;
        if (outer != state)
            ScriptGuard.Started = state;
        return new Loan(runsOnThread++ > 0, outer);
    }

    public readonly struct Loan(bool nested, InterruptState? outer)
    {
        public void End()
        {
            runsOnThread--;
            if (nested && ScriptGuard.Started != outer)
                ScriptGuard.Started = outer;
        }
    }
}

using Ambrel.Guard;

namespace Ambrel.Domains;

// The interrupt state that a call into a domain gives the calling thread's execution context, and
// with it to the code the script starts (threads, pool work items, timers, tasks, continuations).
// Setting a value of the context costs about as much as a short call, so a thread's outermost call
// leaves the value in place, and the next call into the same domain there sets nothing; a call
// inside another, or on a thread a script started, puts the value it found back.
public static class StartedCode
{
    [ThreadStatic]
    private static int callsOnThread;

    // What the thread's last outermost call left in place.
    [ThreadStatic]
    private static InterruptState? left;

    public static Loan Lend(InterruptState state)
    {
        InterruptState? outer = ScriptGuard.Current;
        if (outer != state)
            ScriptGuard.Current = state;
        bool givesBack = callsOnThread++ > 0 || (outer != null && outer != left);
        return new Loan(givesBack, outer, state);
    }

    public readonly struct Loan(bool givesBack, InterruptState? outer, InterruptState lent)
    {
        public void End()
        {
            callsOnThread--;
            if (!givesBack)
                left = lent;
            else if (ScriptGuard.Current != outer)
                ScriptGuard.Current = outer;
        }
    }
}

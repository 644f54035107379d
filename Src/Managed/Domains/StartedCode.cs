using Ambrel.Guard;

namespace Ambrel.Domains;

// The interrupt state and the JScript realm that a call into a domain gives the calling thread's
// execution context, and with it to the code the script starts (threads, pool work items, timers,
// tasks, continuations). Setting a value of the context costs about as much as a short call, so a
// thread's outermost call leaves the values in place, and the next call into the same domain there
// sets nothing; a call inside another, or on a thread a script started, puts the context it found
// back. A realm left in place holds nothing once its domain has unloaded. Whatever else the script
// put in the context (its own AsyncLocal values) goes when the call ends: left on the host's thread,
// it would keep the domain's code alive after the unload.
internal static class StartedCode
{
    [ThreadStatic]
    private static int callsOnThread;

    // What the thread's last outermost call left in place.
    [ThreadStatic]
    private static InterruptState? left;

    public static Loan Lend(InterruptState state, DomainSlot realm)
    {
        ExecutionContext? found = ExecutionContext.Capture();
        InterruptState? outer = ScriptGuard.Current;
        DomainSlot? outerRealm = DomainSlot.Current;
        if (outer != state)
            ScriptGuard.Current = state;
        if (outerRealm != realm)
            DomainSlot.Current = realm;
        bool givesBack = callsOnThread++ > 0 || (outer != null && outer != left);
        return new Loan(givesBack, new Outer(found, outer, outerRealm), ExecutionContext.Capture(), state);
    }

    // What the thread had before the call.
    public readonly record struct Outer(ExecutionContext? Context, InterruptState? State, DomainSlot? Realm);

    public readonly struct Loan(bool givesBack, Outer outer, ExecutionContext? lentContext, InterruptState lent)
    {
        public void End()
        {
            callsOnThread--;
            if (!givesBack)
            {
                left = lent;
            }
            else
            {
                if (ScriptGuard.Current != outer.State)
                    ScriptGuard.Current = outer.State;
                if (DomainSlot.Current != outer.Realm)
                    DomainSlot.Current = outer.Realm;
            }
            // The lent values are back as set values first: restoring a context that changes them
            // would tell the guard that this thread now runs code a script started. Null where the
            // thread's flow is suppressed.
            ExecutionContext? back = givesBack ? outer.Context : lentContext;
            if (back != null && ExecutionContext.Capture() != back)
                ExecutionContext.Restore(back);
        }
    }
}

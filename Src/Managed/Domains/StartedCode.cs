using Ambrel.Guard;

namespace Ambrel.Domains;

// The interrupt state and the JScript realm that a call into a domain gives the calling thread's
// execution context, and with it to the code the script starts (threads, pool work items, timers,
// tasks, continuations). Setting a value of the context costs about as much as a short call, so a
// thread's outermost call leaves the values in place, and the next call into the same domain there
// sets nothing; a call inside another, or on a thread a script started, puts the values it found
// back. A realm left in place holds nothing once its domain has unloaded.
public static class StartedCode
{
    [ThreadStatic]
    private static int callsOnThread;

    // What the thread's last outermost call left in place.
    [ThreadStatic]
    private static InterruptState? left;

    public static Loan Lend(InterruptState state, DomainSlot realm)
    {
        InterruptState? outer = ScriptGuard.Current;
        DomainSlot? outerRealm = DomainSlot.Current;
        if (outer != state)
            ScriptGuard.Current = state;
        if (outerRealm != realm)
            DomainSlot.Current = realm;
        bool givesBack = callsOnThread++ > 0 || (outer != null && outer != left);
        return new Loan(givesBack, outer, outerRealm, state);
    }

    public readonly struct Loan(bool givesBack, InterruptState? outer, DomainSlot? outerRealm, InterruptState lent)
    {
        public void End()
        {
            callsOnThread--;
            if (!givesBack)
            {
                left = lent;
                return;
            }
            if (ScriptGuard.Current != outer)
                ScriptGuard.Current = outer;
            if (DomainSlot.Current != outerRealm)
                DomainSlot.Current = outerRealm;
        }
    }
}

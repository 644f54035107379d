namespace Ambrel.Guard;

/// <summary>
/// Every thread that has run script code, with the interrupt states of the code it runs now: the one
/// its execution context carries (code a script started) and the one of a host's call that runs a
/// script on it. A request interrupts the blocking waits of the threads in its state; a thread that
/// leaves a requested state drops an interrupt still pending, so that it never reaches the waits of
/// the host or the thread pool. Updates come from the runtime's notice of a context change, where
/// nothing may throw and no wait may be interrupted: each thread's slot is guarded by a spin that
/// only yields.
/// </summary>
internal static class ScriptThreads
{
    private static Slot[] slots = [];

    [ThreadStatic]
    private static Slot? mine;

    public static void SetFlowed(InterruptState? state)
    {
        if (state == null && mine == null)
            return;
        Slot slot = Mine();
        slot.Lock();
        InterruptState? left = slot.Flowed;
        slot.Flowed = state;
        slot.Unlock();
        AfterLeaving(slot, left);
    }

    // Returns the state it replaces, for the caller to put back. The end of a call also ends the
    // flowed state it may have left on the thread (through a task run inline, say).
    public static InterruptState? SetCalled(InterruptState? state, InterruptState? ending = null)
    {
        Slot slot = Mine();
        slot.Lock();
        InterruptState? left = slot.Called;
        slot.Called = state;
        if (ending != null && slot.Flowed == ending)
            slot.Flowed = null;
        bool interruptNow = state is { IsRequested: true };
        slot.Unlock();
        if (interruptNow)
            slot.Thread.Interrupt();
        AfterLeaving(slot, left);
        return left;
    }

    // Whether any thread was still in the state.
    public static bool Interrupt(InterruptState state)
    {
        bool any = false;
        foreach (Slot slot in Volatile.Read(ref slots))
        {
            slot.Lock();
            if (slot.Flowed == state || slot.Called == state)
            {
                any = true;
                slot.Thread.Interrupt();
            }
            slot.Unlock();
        }
        return any;
    }

    // The threads still running code of the state.
    public static List<Thread> In(InterruptState state)
    {
        var found = new List<Thread>();
        foreach (Slot slot in Volatile.Read(ref slots))
        {
            slot.Lock();
            if ((slot.Flowed == state || slot.Called == state) && slot.Thread.IsAlive)
                found.Add(slot.Thread);
            slot.Unlock();
        }
        return found;
    }

    private static void AfterLeaving(Slot slot, InterruptState? left)
    {
        if (left is not { IsRequested: true } || slot.Flowed is { IsRequested: true } || slot.Called is { IsRequested: true })
            return;
        try
        {
            // Throws at once if an interrupt is pending, and so drops it.
            Thread.Sleep(0);
        }
        catch (ThreadInterruptedException)
        {
        }
    }

    private static Slot Mine()
    {
        if (mine != null)
            return mine;
        var added = new Slot(Thread.CurrentThread);
        Slot[] seen, next;
        do
        {
            seen = Volatile.Read(ref slots);
            next = [.. seen.Where(slot => slot.Thread.IsAlive), added];
        }
        while (Interlocked.CompareExchange(ref slots, next, seen) != seen);
        return mine = added;
    }

    private sealed class Slot(Thread thread)
    {
        private int busy;

        public Thread Thread { get; } = thread;

        public InterruptState? Flowed { get; set; }

        public InterruptState? Called { get; set; }

        public void Lock()
        {
            while (Interlocked.CompareExchange(ref busy, 1, 0) != 0)
                Thread.Yield();
        }

        public void Unlock() => Volatile.Write(ref busy, 0);
    }
}

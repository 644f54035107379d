namespace Ambrel.Guard;

/// <summary>One domain's request to stop the script code that runs in it.</summary>
internal sealed class InterruptState
{
    // How often a request breaks the waits again of threads still in its state: a finally block or
    // a catch of another kind may wait once more.
    private static readonly TimeSpan RepeatEvery = TimeSpan.FromMilliseconds(50);

    private volatile bool requested;
    private Timer? repeating;
    private Timer? deadline;

    public bool IsRequested => requested;

    /// <summary>Stops the state's code at its next check, and breaks the blocking waits of its threads.</summary>
    public void Request()
    {
        requested = true;
        if (!ScriptThreads.Interrupt(this))
            return;
        // Without the caller's context, whose state this may be: the timer's thread runs no script.
        if (Volatile.Read(ref repeating) != null)
            return;
        Timer timer;
        using (ExecutionContext.SuppressFlow())
            timer = new Timer(_ => Repeat());
        if (Interlocked.CompareExchange(ref repeating, timer, null) == null)
            timer.Change(RepeatEvery, RepeatEvery);
        else
            timer.Dispose();
    }

    public void Clear() => requested = false;

    /// <summary>Requests the stop once the time has passed, unless cancelled first.</summary>
    public void RequestAfter(TimeSpan time)
    {
        using (ExecutionContext.SuppressFlow())
            deadline = new Timer(_ => Request(), null, time, Timeout.InfiniteTimeSpan);
    }

    public void CancelRequestAfter() => Interlocked.Exchange(ref deadline, null)?.Dispose();

    /// <summary>The threads that still run code of this state: those a script started, and calls in progress.</summary>
    public IReadOnlyList<Thread> Threads() => ScriptThreads.In(this);

    /// <summary>
    /// Marks the calling thread as running a call of this state's script, until the scope ends:
    /// a request breaks its blocking waits (Sleep, Join, Monitor, lock, wait handles, Task.Wait).
    /// </summary>
    public ScriptCall EnterCall() => new(ScriptThreads.SetCalled(this), this);

    private void Repeat()
    {
        if (!ScriptThreads.Interrupt(this))
            Interlocked.Exchange(ref repeating, null)?.Dispose();
    }

    public readonly struct ScriptCall(InterruptState? outer, InterruptState ending) : IDisposable
    {
        public void Dispose() => ScriptThreads.SetCalled(outer, ending);
    }
}

using Ambrel.Guard;

namespace Ambrel.Domains;

// What an interrupt of one domain reaches: the calls into the domain in progress, the code their
// scripts started (threads, work items, timers, tasks), which took the state of its call along,
// and the compiles in progress. An interrupt stops everything started so far, and is not
// remembered: later calls get a fresh state.
internal sealed class DomainInterrupts
{
    private readonly Lock gate = new();
    private readonly HashSet<CancellationTokenSource> compiles = new();
    private readonly HashSet<InterruptState> finalizers = new();
    private InterruptState state = new();
    private bool ended;

    // The state that a call into the domain starting now reads.
    public InterruptState State => Volatile.Read(ref state);

    // Requested from any thread.
    public void Interrupt()
    {
        lock (gate)
        {
            foreach (CancellationTokenSource compile in compiles)
                compile.Cancel();
            foreach (InterruptState finalizer in finalizers)
                finalizer.Request();
        }
        Interlocked.Exchange(ref state, new InterruptState()).Request();
    }

    // At the unload: every finalizer of the domain's objects stops at once from now on.
    public void End()
    {
        lock (gate)
            ended = true;
        Interrupt();
    }

    // The state of one run of a script object's finalizer, stopped by an interrupt, by the end of
    // the domain, or once it has run for the bound.
    public InterruptState BeginFinalizer(TimeSpan bound)
    {
        var finalizer = new InterruptState();
        lock (gate)
        {
            if (ended)
                finalizer.Request();
            else
                finalizers.Add(finalizer);
        }
        finalizer.RequestAfter(bound);
        return finalizer;
    }

    public void EndFinalizer(InterruptState finalizer)
    {
        lock (gate)
            finalizers.Remove(finalizer);
        finalizer.CancelRequestAfter();
    }

    public Compile BeginCompile()
    {
        var cancellation = new CancellationTokenSource();
        lock (gate)
            compiles.Add(cancellation);
        return new Compile(this, cancellation);
    }

    private void EndCompile(CancellationTokenSource cancellation)
    {
        lock (gate)
            compiles.Remove(cancellation);
        cancellation.Dispose();
    }

    public readonly struct Compile(DomainInterrupts owner, CancellationTokenSource cancellation) : IDisposable
    {
        public CancellationToken Token => cancellation.Token;

        public void Dispose() => owner.EndCompile(cancellation);
    }
}

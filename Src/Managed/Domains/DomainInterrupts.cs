using Ambrel.Guard;

namespace Ambrel.Domains;

// What an interrupt of one domain reaches: the calls into the domain in progress, the code their
// scripts started (threads, work items, timers, tasks), which took the state of its call along,
// and the compiles in progress. An interrupt stops everything started so far, and is not
// remembered: later calls get a fresh state.
public sealed class DomainInterrupts
{
    private readonly Lock gate = new();
    private readonly HashSet<CancellationTokenSource> compiles = new();
    private InterruptState state = new();

    // The state that a call into the domain starting now reads.
    public InterruptState State => Volatile.Read(ref state);

    // Requested from any thread.
    public void Interrupt()
    {
        lock (gate)
        {
            foreach (CancellationTokenSource compile in compiles)
                compile.Cancel();
        }
        Interlocked.Exchange(ref state, new InterruptState()).Request();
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

using Ambrel.Guard;

namespace Ambrel.Domains;

// What an interrupt of one domain reaches: the state that the checks in its script code read while
// a run is in progress, the compiles in progress, and the code its scripts started (threads, work
// items, timers, tasks), which takes along the state of the runs that started it. An interrupt
// stops all the code started so far; later runs start code with a fresh state.
public sealed class DomainInterrupts
{
    private readonly Lock gate = new();
    private readonly HashSet<CancellationTokenSource> compiles = new();
    private InterruptState started = new();
    private int runs;

    public InterruptState State { get; } = new();

    // Requested from any thread. The state of the runs stays set until the last run in progress has ended.
    public void Interrupt()
    {
        lock (gate)
        {
            foreach (CancellationTokenSource compile in compiles)
                compile.Cancel();
        }
        Interlocked.Exchange(ref started, new InterruptState()).Request();
        if (Volatile.Read(ref runs) > 0)
            State.Request();
    }

    // A call into script code on the calling thread; the first of several at once starts from a
    // cleared state.
    public Run BeginRun()
    {
        if (Interlocked.Increment(ref runs) == 1)
            State.Clear();
        return new Run(this, StartedCode.Lend(Volatile.Read(ref started)));
    }

    public Compile BeginCompile()
    {
        var cancellation = new CancellationTokenSource();
        lock (gate)
            compiles.Add(cancellation);
        return new Compile(this, cancellation);
    }

    private void EndRun(StartedCode.Loan loan)
    {
        loan.End();
        if (Interlocked.Decrement(ref runs) == 0)
            State.Clear();
    }

    private void EndCompile(CancellationTokenSource cancellation)
    {
        lock (gate)
            compiles.Remove(cancellation);
        cancellation.Dispose();
    }

    public readonly struct Run(DomainInterrupts owner, StartedCode.Loan loan) : IDisposable
    {
        public void Dispose() => owner.EndRun(loan);
    }

    public readonly struct Compile(DomainInterrupts owner, CancellationTokenSource cancellation) : IDisposable
    {
        public CancellationToken Token => cancellation.Token;

        public void Dispose() => owner.EndCompile(cancellation);
    }
}

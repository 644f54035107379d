using System.Collections.Concurrent;
using Ambrel.Native;

namespace Ambrel.Domains;

// The part of domain unloads that need not hold the releasing thread: run in order, one at a time,
// on the thread pool, outside the execution context of whoever released the domain.
internal static class BackgroundUnloads
{
    private static readonly ConcurrentQueue<Action> pending = new();
    private static readonly object idleGate = new();
    private static long added;
    private static long finished;
    private static int running;

    public static void Add(Action work)
    {
        Interlocked.Increment(ref added);
        pending.Enqueue(work);
        if (Interlocked.CompareExchange(ref running, 1, 0) == 0)
            ThreadPool.UnsafeQueueUserWorkItem(_ => Run(), null);
    }

    // Waits, at most the given time, until the work added before the call has run.
    public static bool WaitForAdded(TimeSpan longest)
    {
        long target = Interlocked.Read(ref added);
        long deadline = Environment.TickCount64 + (long)longest.TotalMilliseconds;
        lock (idleGate)
        {
            while (Interlocked.Read(ref finished) < target)
            {
                long left = deadline - Environment.TickCount64;
                if (left <= 0)
                    return false;
                Monitor.Wait(idleGate, TimeSpan.FromMilliseconds(Math.Min(left, 50)));
            }
        }
        return true;
    }

    private static void Run()
    {
        while (true)
        {
            while (pending.TryDequeue(out Action? work))
            {
                try
                {
                    work();
                }
                catch (Exception failure)
                {
                    NativeCallbacks.ReportWarning($"Finishing the unload of a domain failed: {failure.Message}");
                }
                Interlocked.Increment(ref finished);
                lock (idleGate)
                    Monitor.PulseAll(idleGate);
            }
            Volatile.Write(ref running, 0);
            // Work added after the queue looked empty but before the flag dropped.
            if (pending.IsEmpty || Interlocked.CompareExchange(ref running, 1, 0) != 0)
                return;
        }
    }
}

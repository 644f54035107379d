using System.Runtime.Loader;

namespace Ambrel.Domains;

// Collects the load contexts of unloaded domains that mapped files in place soon after the unload,
// so that the files are closed and unmapped without waiting for a collection someone else causes.
// The collections run on the thread pool, one run at a time for all the unloads that ask, and stop
// when the watched contexts are gone or after a bounded number of rounds.
internal static class UnloadCollector
{
    private const int MaxRounds = 10;
    // Before each round; the first lets the unloads of a busy host share the run.
    private static readonly TimeSpan[] Pauses = [TimeSpan.FromMilliseconds(100), TimeSpan.Zero,
        TimeSpan.FromMilliseconds(20), TimeSpan.FromMilliseconds(100)];

    private static readonly List<WeakReference> watched = new();
    private static int roundsLeft;
    private static bool running;

    public static void Collect(IEnumerable<AssemblyLoadContext> contexts)
    {
        lock (watched)
        {
            watched.AddRange(contexts.Select(context => new WeakReference(context)));
            if (watched.Count == 0)
                return;
            roundsLeft = MaxRounds;
            if (running)
                return;
            running = true;
        }
        ThreadPool.UnsafeQueueUserWorkItem(_ => Run(), null);
    }

    private static void Run()
    {
        while (NextRound() is { } round)
        {
            Thread.Sleep(Pauses[Math.Min(round, Pauses.Length - 1)]);
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }
    }

    // The number of the next round since the last unload asked, or null when the run ends: the
    // watched contexts are gone, or the ones left outlived every round and wait for a later collection.
    private static int? NextRound()
    {
        lock (watched)
        {
            watched.RemoveAll(reference => !reference.IsAlive);
            if (watched.Count == 0 || roundsLeft == 0)
            {
                watched.Clear();
                running = false;
                return null;
            }
            roundsLeft--;
            return MaxRounds - roundsLeft - 1;
        }
    }
}

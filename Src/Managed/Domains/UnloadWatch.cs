using System.Runtime.Loader;
using Ambrel.Guard;
using Ambrel.Native;

namespace Ambrel.Domains;

// Tells the host about an unloaded domain that stays in memory: when its load contexts are still
// alive some seconds after the unload (and full collections), one warning names the domain, the
// contexts, and the threads still running its code, or says that something outside the domain still
// refers to it. A check runs about once a second while unloads are watched, off any script's context.
// The warning goes only to a warning handler the host installed (never to stderr), once per domain and
// at most once per WarningSpacing: a host that releases domains quickly must not get a flood.
internal static class UnloadWatch
{
    public static readonly TimeSpan Patience = TimeSpan.FromSeconds(5);
    private static readonly TimeSpan CheckEvery = TimeSpan.FromSeconds(1);
    private static readonly TimeSpan WarningSpacing = TimeSpan.FromSeconds(30);

    private static readonly WarningPace pace = new(WarningSpacing);

    private static readonly List<Watched> watched = new();
    private static Timer? checking;
    private static int checkRunning;

    public static void Add(string domain, IEnumerable<AssemblyLoadContext> contexts, InterruptState stopped)
    {
        var entry = new Watched(domain, [.. contexts.Select(context => (context.Name ?? "", new WeakReference(context)))], stopped,
            DateTime.UtcNow + Patience);
        if (entry.Contexts.Length == 0)
            return;
        lock (watched)
        {
            watched.Add(entry);
            if (checking != null)
                return;
            using (ExecutionContext.SuppressFlow())
                checking = new Timer(_ => Check(), null, CheckEvery, CheckEvery);
        }
    }

    // A due unload whose contexts are alive gets a full collection, and the warning at the next check
    // if they outlive it: the finalizers that free a context run in between, and nothing here waits
    // for them. Checks never overlap. The collection runs in the background, so that it stops the
    // host's threads only for its short pauses, not for the whole marking of a large heap.
    private static void Check()
    {
        if (Interlocked.Exchange(ref checkRunning, 1) == 1)
            return;
        try
        {
            List<Watched> due;
            lock (watched)
            {
                watched.RemoveAll(entry => entry.IsGone);
                due = [.. watched.Where(entry => entry.Due <= DateTime.UtcNow)];
            }
            if (due.Count == 0)
                return;
            GC.Collect(GC.MaxGeneration, GCCollectionMode.Forced, blocking: false);
            Warn([.. due.Where(entry => entry.Collected && !entry.IsGone)]);
            lock (watched)
            {
                watched.RemoveAll(entry => entry.Collected && due.Contains(entry));
                foreach (Watched entry in due)
                    entry.Collected = true;
            }
        }
        finally
        {
            lock (watched)
            {
                if (watched.Count == 0)
                {
                    checking?.Dispose();
                    checking = null;
                }
            }
            Volatile.Write(ref checkRunning, 0);
        }
    }

    // One warning names the first domain that stays; the others, and those held back since the last
    // warning, are counted in it.
    private static void Warn(List<Watched> staying)
    {
        if (staying.Count == 0 || !NativeCallbacks.HostHandlesWarnings)
            return;
        if (!pace.Admit(DateTime.UtcNow, staying.Count, out int earlier))
            return;
        int others = earlier + staying.Count - 1;
        string more = others > 0
            ? $" {others} other unloaded domain(s) stayed in memory too since the last such warning (one such warning every {WarningSpacing.TotalSeconds:0} s at most)."
            : "";
        NativeCallbacks.ReportWarning(staying[0].Describe() + more);
    }

    private sealed class Watched(string domain, (string Name, WeakReference Context)[] contexts, InterruptState stopped, DateTime due)
    {
        public (string Name, WeakReference Context)[] Contexts { get; } = contexts;

        public DateTime Due { get; } = due;

        // Whether a collection ran for it once it was due.
        public bool Collected { get; set; }

        public bool IsGone => Contexts.All(context => !context.Context.IsAlive);

        public string Describe()
        {
            string[] alive = [.. Contexts.Where(context => context.Context.IsAlive).Select(context => context.Name)];
            IReadOnlyList<Thread> threads = stopped.Threads();
            string holder = threads.Count > 0
                ? $"{threads.Count} thread(s) still run its code after the interrupt ({string.Join(", ", threads.Select(Describe))})"
                : "no thread runs its code, so an object outside the domain still refers to it "
                    + "(a handler, a delegate or an object of the domain kept by the host or by a shared object)";
            return $"The script domain {domain} was unloaded {Patience.TotalSeconds:0} s ago but stays in memory: "
                + $"{alive.Length} of its load contexts ({string.Join(", ", alive)}) were not collected; {holder}.";
        }

        private static string Describe(Thread thread) =>
            thread.Name is { Length: > 0 } name ? $"thread {thread.ManagedThreadId} '{name}'" : $"thread {thread.ManagedThreadId}";
    }
}

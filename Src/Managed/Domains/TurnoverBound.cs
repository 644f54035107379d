using System.Diagnostics;

namespace Ambrel.Domains;

// Keeps a host that releases domains faster than the runtime collects them from running the process
// out of memory mappings (vm.max_map_count), where the runtime aborts. Each unloaded domain keeps its
// mappings (code heaps, images) until a collection frees its load contexts. Past a bound of such
// contexts, or of the process's mappings, a new domain waits, at most LongestWait, for collections it
// starts itself; one thread collects while the others wait for it. Only uncollected contexts count:
// the mappings of live domains are the host's, no collection frees them, and a host keeping many
// alive neither waits nor pays for reading the mappings.
internal static class TurnoverBound
{
    // Unloaded contexts not yet collected; a few thousand are a few tens of thousands of mappings.
    private const int MostUncollectedContexts = 1500;
    private static readonly TimeSpan LongestWait = TimeSpan.FromSeconds(10);
    // The mapping count is read at most this often: a read costs a pass over /proc/self/maps.
    private static readonly long MapsReadInterval = Stopwatch.Frequency / 20;

    private static readonly int MostMappings = MaxMapCount() / 2;
    private static readonly Lock Gate = new();
    private static long nextMapsRead;
    private static int lastMappings;

    // Returns once the process has room for another domain, or after the longest wait.
    public static void WaitForRoom()
    {
        if (!IsPastBound())
            return;
        lock (Gate)
        {
            long deadline = Stopwatch.GetTimestamp() + (long)(LongestWait.TotalSeconds * Stopwatch.Frequency);
            while (IsPastBound() && Stopwatch.GetTimestamp() < deadline)
            {
                Collect(deadline);
                if (ScriptDomain.LiveUnloadedContexts() == 0)
                    return;
            }
        }
    }

    // The collected contexts are dropped from the count first, so that a few long collected ones do
    // not keep the mappings read on every new domain.
    private static bool IsPastBound()
    {
        if (ScriptDomain.WatchedUnloadedContexts() == 0)
            return false;
        int uncollected = ScriptDomain.LiveUnloadedContexts();
        return uncollected > MostUncollectedContexts || (uncollected > 0 && Mappings() > MostMappings);
    }

    // A collection frees unloaded contexts only after their finalizers ran; a script's finalizer that
    // does not end must not hold the host, so the wait for them is bounded too.
    // The contexts of unloads still finishing in the background are not collectable before they finish.
    private static void Collect(long deadline)
    {
        BackgroundUnloads.WaitForAdded(Left(deadline));
        GC.Collect();
        var finalizers = Task.Run(GC.WaitForPendingFinalizers);
        finalizers.Wait(Left(deadline));
        Interlocked.Exchange(ref nextMapsRead, 0);
    }

    private static TimeSpan Left(long deadline) =>
        TimeSpan.FromSeconds((double)Math.Max(0, deadline - Stopwatch.GetTimestamp()) / Stopwatch.Frequency);

    private static int Mappings()
    {
        long now = Stopwatch.GetTimestamp();
        long due = Interlocked.Read(ref nextMapsRead);
        if (now >= due && Interlocked.CompareExchange(ref nextMapsRead, now + MapsReadInterval, due) == due)
            Volatile.Write(ref lastMappings, CountMappings());
        return Volatile.Read(ref lastMappings);
    }

    private static int CountMappings()
    {
        try
        {
            using var maps = new FileStream("/proc/self/maps", FileMode.Open, FileAccess.Read, FileShare.Read, 1, FileOptions.None);
            Span<byte> buffer = stackalloc byte[64 * 1024];
            int lines = 0;
            for (int read; (read = maps.Read(buffer)) > 0;)
                lines += buffer[..read].Count((byte)'\n');
            return lines;
        }
        catch (IOException)
        {
            return 0;
        }
    }

    private static int MaxMapCount()
    {
        try
        {
            return int.Parse(File.ReadAllText("/proc/sys/vm/max_map_count").Trim());
        }
        catch (Exception failure) when (failure is IOException or FormatException or UnauthorizedAccessException)
        {
            return 65530;
        }
    }
}

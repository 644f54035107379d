namespace Ambrel.CodeProviders.CompileCache;

/// <summary>
/// The entries this process read last, kept in memory up to a total size so that the same compilation
/// again reads no file. The oldest go first. Each answer is a copy whose image the caller may rename.
/// </summary>
internal sealed class RecentEntries(long limit)
{
    private sealed record Entry(CompileOutput Output, long Size)
    {
        public DateTime LastTouched { get; set; }
    }

    private readonly Dictionary<string, Entry> entries = new(StringComparer.Ordinal);
    private readonly Queue<string> order = new();
    private long size;

    /// <summary>A copy of the entry, and whether its file's time of use is due a refresh.</summary>
    public CompileOutput? TryGet(string key, DateTime now, TimeSpan touchInterval, out bool touchDue)
    {
        lock (entries)
        {
            touchDue = false;
            if (!entries.TryGetValue(key, out var entry))
            {
                return null;
            }
            if (entry.LastTouched < now - touchInterval)
            {
                entry.LastTouched = now;
                touchDue = true;
            }
            return Copy(entry.Output);
        }
    }

    /// <summary>Keeps a copy of <paramref name="output"/>, whose file was last touched at <paramref name="touched"/>.</summary>
    public void Add(string key, CompileOutput output, DateTime touched)
    {
        long entrySize = output.Image.Length + (output.Symbols?.Length ?? 0);
        if (entrySize > limit)
        {
            return;
        }
        lock (entries)
        {
            if (!entries.TryAdd(key, new Entry(Copy(output), entrySize) { LastTouched = touched }))
            {
                return;
            }
            order.Enqueue(key);
            size += entrySize;
            while (size > limit && entries.Remove(order.Dequeue(), out var oldest))
            {
                size -= oldest.Size;
            }
        }
    }

    private static CompileOutput Copy(CompileOutput output) => output with { Image = (byte[])output.Image.Clone() };
}

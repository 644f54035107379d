using System.Diagnostics.CodeAnalysis;

namespace Ambrel.Domains;

// Objects by id for many readers and few writers: a read takes no lock and sees its shard as some change
// left it; a change copies the one shard its id falls in, so that a change costs the same with a few
// objects as with the tens of thousands that thousands of live domains keep. Unlike the framework's
// concurrent dictionary over int keys, its code is precompiled, so the hot reads run at speed before the
// JIT gets to them.
internal sealed class SnapshotMap<TValue> where TValue : class
{
    // Ids are handed out in sequence, so their low bits spread them evenly.
    private const int ShardCount = 256;
    // Never changed: a change replaces a shard with a copy.
    private static readonly Dictionary<int, TValue> Empty = new();

    private readonly Lock gate = new();
    private readonly Dictionary<int, TValue>[] shards = [.. Enumerable.Repeat(Empty, ShardCount)];
    private int count;

    public int Count => Volatile.Read(ref count);

    public bool IsEmpty => Count == 0;

    public bool TryGetValue(int id, [MaybeNullWhen(false)] out TValue value) => Volatile.Read(ref ShardOf(id)).TryGetValue(id, out value);

    public bool ContainsKey(int id) => Volatile.Read(ref ShardOf(id)).ContainsKey(id);

    public void Set(int id, TValue value)
    {
        lock (gate)
        {
            ref Dictionary<int, TValue> shard = ref ShardOf(id);
            var changed = new Dictionary<int, TValue>(shard) { [id] = value };
            Volatile.Write(ref count, count + changed.Count - shard.Count);
            Volatile.Write(ref shard, changed);
        }
    }

    public bool Remove(int id)
    {
        lock (gate)
        {
            ref Dictionary<int, TValue> shard = ref ShardOf(id);
            if (!shard.ContainsKey(id))
                return false;
            var changed = new Dictionary<int, TValue>(shard);
            changed.Remove(id);
            Volatile.Write(ref shard, changed);
            Volatile.Write(ref count, count - 1);
            return true;
        }
    }

    private ref Dictionary<int, TValue> ShardOf(int id) => ref shards[id & (ShardCount - 1)];
}

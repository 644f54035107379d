using System.Diagnostics.CodeAnalysis;

namespace Ambrel.Domains;

// Objects by id for many readers and few writers: a read takes no lock and sees the map as some change
// left it; a change copies the map. Unlike the framework's concurrent dictionary over int keys, its code
// is precompiled, so the hot reads run at speed before the JIT gets to them.
internal sealed class SnapshotMap<TValue> where TValue : class
{
    private readonly Lock gate = new();
    private Dictionary<int, TValue> current = new();

    public int Count => Volatile.Read(ref current).Count;

    public bool IsEmpty => Count == 0;

    public bool TryGetValue(int id, [MaybeNullWhen(false)] out TValue value) => Volatile.Read(ref current).TryGetValue(id, out value);

    public bool ContainsKey(int id) => Volatile.Read(ref current).ContainsKey(id);

    public void Set(int id, TValue value)
    {
        lock (gate)
        {
            var changed = new Dictionary<int, TValue>(current) { [id] = value };
            Volatile.Write(ref current, changed);
        }
    }

    public bool Remove(int id)
    {
        lock (gate)
        {
            if (!current.ContainsKey(id))
                return false;
            var changed = new Dictionary<int, TValue>(current);
            changed.Remove(id);
            Volatile.Write(ref current, changed);
            return true;
        }
    }
}

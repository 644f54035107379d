namespace Ambrel.JScript.Runtime;

[Flags]
public enum PropertyFlags
{
    None = 0,
    DontEnum = 1,
    ReadOnly = 2,
    DontDelete = 4,
    Hidden = DontEnum | DontDelete,
}

/// <summary>Properties kept in insertion order, with lookup by name.</summary>
public sealed class PropertyMap
{
    private struct Slot
    {
        public string Key;
        public object? Value;
        public PropertyFlags Flags;
        public bool Removed;
    }

    private readonly Dictionary<string, int> _index = new(StringComparer.Ordinal);
    private Slot[] _slots = new Slot[4];
    private int _count;
    private int _removed;

    public int Count => _index.Count;

    public bool TryGet(string key, out object? value)
    {
        if (_index.TryGetValue(key, out int i))
        {
            value = _slots[i].Value;
            return true;
        }
        value = null;
        return false;
    }

    public bool TryGetFlags(string key, out PropertyFlags flags)
    {
        if (_index.TryGetValue(key, out int i))
        {
            flags = _slots[i].Flags;
            return true;
        }
        flags = PropertyFlags.None;
        return false;
    }

    public bool ContainsKey(string key) => _index.ContainsKey(key);

    /// <summary>Sets a value; a new key goes to the end. Returns false if the property is read-only.</summary>
    public bool Set(string key, object? value, PropertyFlags flagsForNew = PropertyFlags.None)
    {
        if (_index.TryGetValue(key, out int i))
        {
            if ((_slots[i].Flags & PropertyFlags.ReadOnly) != 0) return false;
            _slots[i].Value = value;
            return true;
        }
        if (_count == _slots.Length) Grow();
        _slots[_count] = new Slot { Key = key, Value = value, Flags = flagsForNew };
        _index[key] = _count++;
        return true;
    }

    public void Define(string key, object? value, PropertyFlags flags)
    {
        if (_index.TryGetValue(key, out int i))
        {
            _slots[i].Value = value;
            _slots[i].Flags = flags;
            return;
        }
        Set(key, value, flags);
    }

    /// <summary>Removes a key; false if it may not be deleted.</summary>
    public bool Remove(string key)
    {
        if (!_index.TryGetValue(key, out int i)) return true;
        if ((_slots[i].Flags & PropertyFlags.DontDelete) != 0) return false;
        _index.Remove(key);
        _slots[i] = new Slot { Removed = true };
        _removed++;
        return true;
    }

    public IEnumerable<string> Keys(bool enumerableOnly)
    {
        for (int i = 0; i < _count; i++)
        {
            var slot = _slots[i];
            if (slot.Removed) continue;
            if (enumerableOnly && (slot.Flags & PropertyFlags.DontEnum) != 0) continue;
            yield return slot.Key;
        }
    }

    private void Grow()
    {
        if (_removed > _count / 2)
        {
            Compact();
            if (_count < _slots.Length) return;
        }
        Array.Resize(ref _slots, _slots.Length * 2);
    }

    private void Compact()
    {
        int j = 0;
        for (int i = 0; i < _count; i++)
        {
            if (_slots[i].Removed) continue;
            _slots[j] = _slots[i];
            _index[_slots[j].Key] = j;
            j++;
        }
        Array.Clear(_slots, j, _count - j);
        _count = j;
        _removed = 0;
    }
}

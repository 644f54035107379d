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

/// <summary>
/// Properties kept in insertion order; small maps search linearly, larger ones use a dictionary.
/// A struct held in its object, so an object costs one allocation less; its slots come with the first property.
/// </summary>
public struct PropertyMap
{
    private const int LinearSearchLimit = 8;

    private struct Slot
    {
        public string Key;
        public object? Value;
        public PropertyFlags Flags;
        public bool Removed;
    }

    private Dictionary<string, int>? _index;
    private Slot[]? _slots;
    private int _count;
    private int _removed;

    public readonly int Count => _count - _removed;

    /// <summary>Whether a property was ever given the read-only flag.</summary>
    public bool HasReadOnly { get; private set; }

    private readonly int IndexOf(string key)
    {
        if (_index is not null) return _index.TryGetValue(key, out int i) ? i : -1;
        // Keys are mostly the compiled code's literals, the same string objects: a first pass compares references.
        for (int i = 0; i < _count; i++)
        {
            if (ReferenceEquals(_slots![i].Key, key) && !_slots[i].Removed) return i;
        }
        for (int i = 0; i < _count; i++)
        {
            if (!_slots![i].Removed && string.Equals(_slots[i].Key, key, StringComparison.Ordinal)) return i;
        }
        return -1;
    }

    public readonly bool TryGet(string key, out object? value)
    {
        int i = IndexOf(key);
        if (i >= 0)
        {
            value = _slots![i].Value;
            return true;
        }
        value = null;
        return false;
    }

    public readonly bool TryGetFlags(string key, out PropertyFlags flags)
    {
        int i = IndexOf(key);
        if (i >= 0)
        {
            flags = _slots![i].Flags;
            return true;
        }
        flags = PropertyFlags.None;
        return false;
    }

    public readonly bool ContainsKey(string key) => IndexOf(key) >= 0;

    /// <summary>Sets a value; a new key goes to the end. Returns false if the property is read-only.</summary>
    public bool Set(string key, object? value, PropertyFlags flagsForNew = PropertyFlags.None)
    {
        int i = IndexOf(key);
        if (i >= 0)
        {
            if ((_slots![i].Flags & PropertyFlags.ReadOnly) != 0) return false;
            _slots[i].Value = value;
            return true;
        }
        if (_slots is null) _slots = new Slot[2];
        else if (_count == _slots.Length) Grow();
        _slots[_count] = new Slot { Key = key, Value = value, Flags = flagsForNew };
        HasReadOnly |= (flagsForNew & PropertyFlags.ReadOnly) != 0;
        if (_index is not null) _index[key] = _count;
        else if (_count >= LinearSearchLimit) BuildIndex();
        _count++;
        return true;
    }

    public void Define(string key, object? value, PropertyFlags flags)
    {
        int i = IndexOf(key);
        if (i >= 0)
        {
            _slots![i].Value = value;
            _slots[i].Flags = flags;
            HasReadOnly |= (flags & PropertyFlags.ReadOnly) != 0;
            return;
        }
        Set(key, value, flags);
    }

    /// <summary>Removes a key; false if it may not be deleted.</summary>
    public bool Remove(string key)
    {
        int i = IndexOf(key);
        if (i < 0) return true;
        if ((_slots![i].Flags & PropertyFlags.DontDelete) != 0) return false;
        _index?.Remove(key);
        _slots![i] = new Slot { Removed = true };
        _removed++;
        return true;
    }

    public readonly IEnumerable<string> Keys(bool enumerableOnly) => Keys(_slots, _count, enumerableOnly);

    private static IEnumerable<string> Keys(Slot[]? slots, int count, bool enumerableOnly)
    {
        for (int i = 0; i < count; i++)
        {
            var slot = slots![i];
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
            if (_count < _slots!.Length) return;
        }
        Array.Resize(ref _slots, _slots!.Length * 2);
    }

    private void Compact()
    {
        int j = 0;
        for (int i = 0; i < _count; i++)
        {
            if (_slots![i].Removed) continue;
            _slots[j] = _slots[i];
            j++;
        }
        Array.Clear(_slots!, j, _count - j);
        _count = j;
        _removed = 0;
        if (_index is not null) BuildIndex();
    }

    private void BuildIndex()
    {
        _index = new Dictionary<string, int>(StringComparer.Ordinal);
        for (int i = 0; i <= _count && i < _slots!.Length; i++)
        {
            if (_slots[i].Key is { } key && !_slots[i].Removed) _index[key] = i;
        }
    }
}

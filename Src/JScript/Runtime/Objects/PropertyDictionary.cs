namespace Ambrel.JScript.Runtime;

/// <summary>
/// The properties of an object that deleted one or outgrew the shared shapes: insertion order kept in slots, keys
/// found through a dictionary, deleted slots reused when the slots are compacted. A built-in's dictionary, which threads
/// of its domain may use at once, takes a lock of its own for every use.
/// </summary>
internal sealed class PropertyDictionary
{
    private struct Slot
    {
        public string Key;
        public object? Value;
        public PropertyFlags Flags;
        public bool Removed;
    }

    private readonly Dictionary<string, int> _index = new(StringComparer.Ordinal);
    private Slot[] _slots;
    private int _count;
    private int _removed;
    private Lock? _gate;

    /// <summary>The properties of <paramref name="shape"/> with their values.</summary>
    public PropertyDictionary(Shape shape, object?[] values, bool shared)
    {
        _slots = new Slot[Math.Max(4, shape.Count * 2)];
        for (int i = 0; i < shape.Count; i++) Add(shape.KeyAt(i), values[i], shape.FlagsAt(i));
        if (shared) Share();
    }

    public int Count => _count - _removed;

    /// <summary>Whether a property was ever given the read-only flag.</summary>
    public bool HasReadOnly { get; private set; }

    public bool TryGet(string key, out object? value)
    {
        if (_gate is null) return TryGetUnlocked(key, out value);
        lock (_gate) return TryGetUnlocked(key, out value);
    }

    public bool TryGetFlags(string key, out PropertyFlags flags)
    {
        if (_gate is null) return TryGetFlagsUnlocked(key, out flags);
        lock (_gate) return TryGetFlagsUnlocked(key, out flags);
    }

    public bool ContainsKey(string key)
    {
        if (_gate is null) return _index.ContainsKey(key);
        lock (_gate) return _index.ContainsKey(key);
    }

    /// <summary>Sets a value; a new key goes to the end. Returns false if the property is read-only.</summary>
    public bool Set(string key, object? value, PropertyFlags flagsForNew)
    {
        if (_gate is null) return SetUnlocked(key, value, flagsForNew);
        lock (_gate) return SetUnlocked(key, value, flagsForNew);
    }

    public void Define(string key, object? value, PropertyFlags flags)
    {
        if (_gate is null)
        {
            DefineUnlocked(key, value, flags);
            return;
        }
        lock (_gate) DefineUnlocked(key, value, flags);
    }

    /// <summary>Removes a key; false if it may not be deleted.</summary>
    public bool Remove(string key)
    {
        if (_gate is null) return RemoveUnlocked(key);
        lock (_gate) return RemoveUnlocked(key);
    }

    /// <summary>The keys in insertion order; those of a shared dictionary as they are now.</summary>
    public IEnumerable<string> Keys(bool enumerableOnly)
    {
        if (_gate is null) return KeysUnlocked(enumerableOnly);
        lock (_gate) return [.. KeysUnlocked(enumerableOnly)];
    }

    /// <summary>Makes every later use take the lock: the object is a built-in that threads may share.</summary>
    public void Share() => _gate ??= new Lock();

    private bool TryGetUnlocked(string key, out object? value)
    {
        if (_index.TryGetValue(key, out int i))
        {
            value = _slots[i].Value;
            return true;
        }
        value = null;
        return false;
    }

    private bool TryGetFlagsUnlocked(string key, out PropertyFlags flags)
    {
        if (_index.TryGetValue(key, out int i))
        {
            flags = _slots[i].Flags;
            return true;
        }
        flags = PropertyFlags.None;
        return false;
    }


    private bool SetUnlocked(string key, object? value, PropertyFlags flagsForNew)
    {
        if (_index.TryGetValue(key, out int i))
        {
            if ((_slots[i].Flags & PropertyFlags.ReadOnly) != 0) return false;
            _slots[i].Value = value;
            return true;
        }
        Add(key, value, flagsForNew);
        return true;
    }

    private void DefineUnlocked(string key, object? value, PropertyFlags flags)
    {
        if (_index.TryGetValue(key, out int i))
        {
            _slots[i].Value = value;
            _slots[i].Flags = flags;
            HasReadOnly |= (flags & PropertyFlags.ReadOnly) != 0;
            return;
        }
        Add(key, value, flags);
    }

    private bool RemoveUnlocked(string key)
    {
        if (!_index.TryGetValue(key, out int i)) return true;
        if ((_slots[i].Flags & PropertyFlags.DontDelete) != 0) return false;
        _index.Remove(key);
        _slots[i] = new Slot { Removed = true };
        _removed++;
        return true;
    }

    private IEnumerable<string> KeysUnlocked(bool enumerableOnly)
    {
        for (int i = 0; i < _count; i++)
        {
            var slot = _slots[i];
            if (slot.Removed) continue;
            if (enumerableOnly && (slot.Flags & PropertyFlags.DontEnum) != 0) continue;
            yield return slot.Key;
        }
    }

    private void Add(string key, object? value, PropertyFlags flags)
    {
        if (_count == _slots.Length) Grow();
        _slots[_count] = new Slot { Key = key, Value = value, Flags = flags };
        HasReadOnly |= (flags & PropertyFlags.ReadOnly) != 0;
        _index[key] = _count;
        _count++;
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

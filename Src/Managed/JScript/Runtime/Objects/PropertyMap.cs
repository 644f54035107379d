using System.Runtime.CompilerServices;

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
/// Properties kept in insertion order: a shared shape and the values in its slots, or, once a property was deleted,
/// re-attributed or the object outgrew the shapes, a dictionary of the object's own.
/// A struct held in its object, with the first few values in it, so a small object is one allocation.
/// </summary>
public struct PropertyMap
{
    private const int InlineSlots = 4;
    private static readonly object?[] NoValues = [];

    private Shape? _shape;
    private Slots _inline;
    private object?[] _overflow;
    private PropertyDictionary? _dictionary;

    [InlineArray(InlineSlots)]
    private struct Slots
    {
        private object? _first;
    }

    internal PropertyMap(Shape root, int capacity)
    {
        _shape = root;
        _overflow = capacity > InlineSlots ? new object?[capacity - InlineSlots] : NoValues;
    }

    /// <summary>The shape, or null once the properties are a dictionary.</summary>
    internal readonly Shape? Shape => _shape;

    /// <summary>The value in a slot of the shape.</summary>
    internal readonly object? GetSlot(int slot) => slot < InlineSlots ? _inline[slot] : _overflow[slot - InlineSlots];

    internal void SetSlot(int slot, object? value)
    {
        if (slot < InlineSlots) _inline[slot] = value;
        else _overflow[slot - InlineSlots] = value;
    }

    public readonly int Count => _dictionary?.Count ?? _shape!.Count;

    /// <summary>Whether a property has the read-only flag.</summary>
    public readonly bool HasReadOnly => _dictionary?.HasReadOnly ?? _shape!.HasReadOnly;

    public readonly bool TryGet(string key, out object? value)
    {
        if (_dictionary is not null) return _dictionary.TryGet(key, out value);
        int slot = _shape!.IndexOf(key);
        value = slot >= 0 ? GetSlot(slot) : null;
        return slot >= 0;
    }

    public readonly bool TryGetFlags(string key, out PropertyFlags flags)
    {
        if (_dictionary is not null) return _dictionary.TryGetFlags(key, out flags);
        int slot = _shape!.IndexOf(key);
        flags = slot >= 0 ? _shape.FlagsAt(slot) : PropertyFlags.None;
        return slot >= 0;
    }

    public readonly bool ContainsKey(string key) => _dictionary?.ContainsKey(key) ?? _shape!.IndexOf(key) >= 0;

    /// <summary>Sets a value; a new key goes to the end. Returns false if the property is read-only.</summary>
    public bool Set(string key, object? value, PropertyFlags flagsForNew = PropertyFlags.None)
    {
        if (_dictionary is not null) return _dictionary.Set(key, value, flagsForNew);
        int slot = _shape!.IndexOf(key);
        if (slot < 0)
        {
            Add(key, value, flagsForNew);
            return true;
        }
        if ((_shape.FlagsAt(slot) & PropertyFlags.ReadOnly) != 0) return false;
        SetSlot(slot, value);
        return true;
    }

    public void Define(string key, object? value, PropertyFlags flags)
    {
        if (_dictionary is null)
        {
            int slot = _shape!.IndexOf(key);
            if (slot < 0)
            {
                Add(key, value, flags);
                return;
            }
            if (_shape.FlagsAt(slot) == flags)
            {
                SetSlot(slot, value);
                return;
            }
            ToDictionary();
        }
        _dictionary!.Define(key, value, flags);
    }

    /// <summary>Removes a key; false if it may not be deleted.</summary>
    public bool Remove(string key)
    {
        if (_dictionary is null)
        {
            int slot = _shape!.IndexOf(key);
            if (slot < 0) return true;
            if ((_shape.FlagsAt(slot) & PropertyFlags.DontDelete) != 0) return false;
            ToDictionary();
        }
        return _dictionary!.Remove(key);
    }

    public readonly IEnumerable<string> Keys(bool enumerableOnly) =>
        _dictionary?.Keys(enumerableOnly) ?? Keys(_shape!, enumerableOnly);

    private static IEnumerable<string> Keys(Shape shape, bool enumerableOnly)
    {
        for (int i = 0; i < shape.Count; i++)
        {
            if (enumerableOnly && (shape.FlagsAt(i) & PropertyFlags.DontEnum) != 0) continue;
            yield return shape.KeyAt(i);
        }
    }

    /// <summary>Moves to <paramref name="next"/>, the current shape with one key more, holding <paramref name="value"/>.</summary>
    internal void Append(Shape next, object? value)
    {
        int slot = _shape!.Count;
        int overflow = slot - InlineSlots;
        if (overflow == _overflow.Length) Array.Resize(ref _overflow, Math.Max(InlineSlots, overflow * 2));
        SetSlot(slot, value);
        _shape = next;
    }

    private void Add(string key, object? value, PropertyFlags flags)
    {
        if (_shape!.With(key, flags) is { } next)
        {
            Append(next, value);
            return;
        }
        ToDictionary();
        _dictionary!.Define(key, value, flags);
    }

    private void ToDictionary()
    {
        var values = new object?[_shape!.Count];
        for (int i = 0; i < values.Length; i++) values[i] = GetSlot(i);
        _dictionary = new PropertyDictionary(_shape, values);
        _shape = null;
        _inline = default;
        _overflow = NoValues;
    }
}

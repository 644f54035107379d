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
/// The built-ins of a realm (shapes of the shared tree, or a shared dictionary) may be read and changed by several
/// threads of their domain at once: a change takes a lock and publishes the shape last, and a reader that saw the
/// shape before a change finds the values of that shape still in place.
/// </summary>
public struct PropertyMap
{
    private const int InlineSlots = 4;
    private static readonly object?[] NoValues = [];

    // Taken by changes of the shape-kept built-ins; it guards structure only and holds nothing.
    private static readonly Lock SharedChanges = new();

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

    /// <summary>Writes a slot of <paramref name="seen"/>, the shape the caller found the object in.</summary>
    internal void SetSlot(Shape seen, int slot, object? value)
    {
        if (!seen.IsShared)
        {
            WriteSlot(slot, value);
            return;
        }
        lock (SharedChanges)
        {
            if (_shape is null) _dictionary!.Set(seen.KeyAt(slot), value, PropertyFlags.None);
            else WriteSlot(slot, value);
        }
    }

    public readonly int Count => _shape?.Count ?? _dictionary!.Count;

    /// <summary>Whether a property has the read-only flag.</summary>
    public readonly bool HasReadOnly => _shape?.HasReadOnly ?? _dictionary!.HasReadOnly;

    public readonly bool TryGet(string key, out object? value)
    {
        if (_shape is not { } shape) return _dictionary!.TryGet(key, out value);
        int slot = shape.IndexOf(key);
        value = slot >= 0 ? GetSlot(slot) : null;
        return slot >= 0;
    }

    public readonly bool TryGetFlags(string key, out PropertyFlags flags)
    {
        if (_shape is not { } shape) return _dictionary!.TryGetFlags(key, out flags);
        int slot = shape.IndexOf(key);
        flags = slot >= 0 ? shape.FlagsAt(slot) : PropertyFlags.None;
        return slot >= 0;
    }

    public readonly bool ContainsKey(string key) => _shape is { } shape ? shape.IndexOf(key) >= 0 : _dictionary!.ContainsKey(key);

    /// <summary>Sets a value; a new key goes to the end. Returns false if the property is read-only.</summary>
    public bool Set(string key, object? value, PropertyFlags flagsForNew = PropertyFlags.None)
    {
        if (_shape is not { IsShared: true }) return SetUnshared(key, value, flagsForNew);
        lock (SharedChanges) return SetUnshared(key, value, flagsForNew);
    }

    public void Define(string key, object? value, PropertyFlags flags)
    {
        if (_shape is { IsShared: true })
        {
            lock (SharedChanges) DefineUnshared(key, value, flags);
            return;
        }
        DefineUnshared(key, value, flags);
    }

    /// <summary>Removes a key; false if it may not be deleted.</summary>
    public bool Remove(string key)
    {
        if (_shape is { IsShared: true })
        {
            lock (SharedChanges) return RemoveUnshared(key);
        }
        return RemoveUnshared(key);
    }

    public readonly IEnumerable<string> Keys(bool enumerableOnly) =>
        _shape is { } shape ? Keys(shape, enumerableOnly) : _dictionary!.Keys(enumerableOnly);

    private static IEnumerable<string> Keys(Shape shape, bool enumerableOnly)
    {
        for (int i = 0; i < shape.Count; i++)
        {
            if (enumerableOnly && (shape.FlagsAt(i) & PropertyFlags.DontEnum) != 0) continue;
            yield return shape.KeyAt(i);
        }
    }

    /// <summary>
    /// Moves from <paramref name="seen"/>, the shape the caller found the object in, to <paramref name="next"/>, that
    /// shape with one key more, holding <paramref name="value"/>.
    /// </summary>
    internal void Append(Shape seen, Shape next, object? value)
    {
        if (!seen.IsShared)
        {
            Append(next, value);
            return;
        }
        lock (SharedChanges)
        {
            if (ReferenceEquals(_shape, seen)) Append(next, value);
            else SetUnshared(next.KeyAt(seen.Count), value, next.FlagsAt(seen.Count));
        }
    }

    /// <summary>Moves the properties to the built-ins' own shapes, or to a dictionary that threads may share.</summary>
    internal void Share()
    {
        if (_shape is null)
        {
            _dictionary!.Share();
            return;
        }
        if (_shape.SharedTwin() is { } twin) _shape = twin;
        else ToDictionary(shared: true);
    }

    private void WriteSlot(int slot, object? value)
    {
        if (slot < InlineSlots) _inline[slot] = value;
        else _overflow[slot - InlineSlots] = value;
    }

    private bool SetUnshared(string key, object? value, PropertyFlags flagsForNew)
    {
        if (_shape is not { } shape) return _dictionary!.Set(key, value, flagsForNew);
        int slot = shape.IndexOf(key);
        if (slot < 0)
        {
            Add(key, value, flagsForNew);
            return true;
        }
        if ((shape.FlagsAt(slot) & PropertyFlags.ReadOnly) != 0) return false;
        WriteSlot(slot, value);
        return true;
    }

    private void DefineUnshared(string key, object? value, PropertyFlags flags)
    {
        if (_shape is { } shape)
        {
            int slot = shape.IndexOf(key);
            if (slot < 0)
            {
                Add(key, value, flags);
                return;
            }
            if (shape.FlagsAt(slot) == flags)
            {
                WriteSlot(slot, value);
                return;
            }
            ToDictionary(shape.IsShared);
        }
        _dictionary!.Define(key, value, flags);
    }

    private bool RemoveUnshared(string key)
    {
        if (_shape is { } shape)
        {
            int slot = shape.IndexOf(key);
            if (slot < 0) return true;
            if ((shape.FlagsAt(slot) & PropertyFlags.DontDelete) != 0) return false;
            ToDictionary(shape.IsShared);
        }
        return _dictionary!.Remove(key);
    }

    // The value goes in before the shape that shows it.
    private void Append(Shape next, object? value)
    {
        int slot = _shape!.Count;
        int overflow = slot - InlineSlots;
        if (overflow == _overflow.Length) Array.Resize(ref _overflow, Math.Max(InlineSlots, overflow * 2));
        WriteSlot(slot, value);
        Volatile.Write(ref _shape, next);
    }

    private void Add(string key, object? value, PropertyFlags flags)
    {
        if (_shape!.With(key, flags) is { } next)
        {
            Append(next, value);
            return;
        }
        ToDictionary(_shape.IsShared);
        _dictionary!.Define(key, value, flags);
    }

    // A shared object keeps its slots: a reader that saw the shape before the change still reads them.
    private void ToDictionary(bool shared)
    {
        var values = new object?[_shape!.Count];
        for (int i = 0; i < values.Length; i++) values[i] = GetSlot(i);
        _dictionary = new PropertyDictionary(_shape, values, shared);
        Volatile.Write(ref _shape, null);
        if (shared) return;
        _inline = default;
        _overflow = NoValues;
    }
}

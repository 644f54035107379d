namespace Ambrel.JScript.Runtime;

/// <summary>
/// The keys and attributes of an object's properties in insertion order, shared by every object that was given the
/// same keys in the same order. A shape never changes: adding a key moves the object to a child shape, so a member
/// site that saw a shape may keep the slot it found there. The built-ins of a realm, which every thread of the domain
/// may change at once, have shapes of a tree of their own: changes of their objects take a lock.
/// </summary>
internal sealed class Shape
{
    /// <summary>Objects with more properties keep their own dictionary.</summary>
    public const int MaxProperties = 64;
    private const int LinearSearchLimit = 8;
    private const int MaxChildren = 32;
    private const int MaxShapes = 50_000;
    private static int s_shapes;

    /// <summary>The shape of ordinary objects without properties.</summary>
    public static readonly Shape Empty = new([], [], ShapeKind.Ordinary);

    /// <summary>The root of arrays: their own lookup is the property map for every name but <c>length</c> and the indices.</summary>
    public static readonly Shape ArrayEmpty = new([], [], ShapeKind.Array);

    /// <summary>The root of other objects whose own lookup is not the property map alone (functions, wrappers): sites never cache them.</summary>
    public static readonly Shape ExoticEmpty = new([], [], ShapeKind.Exotic);

    private static readonly Shape SharedEmpty = new([], [], ShapeKind.Ordinary, shared: true);
    private static readonly Shape SharedArrayEmpty = new([], [], ShapeKind.Array, shared: true);
    private static readonly Shape SharedExoticEmpty = new([], [], ShapeKind.Exotic, shared: true);

    private readonly string[] _keys;
    private readonly PropertyFlags[] _flags;
    private readonly Lock _lock = new();
    private volatile Dictionary<string, int>? _index;
    private Dictionary<(string, PropertyFlags), Shape>? _children;
    private Shape? _sharedTwin;

    private readonly ShapeKind _kind;

    private Shape(string[] keys, PropertyFlags[] flags, ShapeKind kind, bool shared = false)
    {
        _keys = keys;
        _flags = flags;
        _kind = kind;
        IsShared = shared;
        HasReadOnly = flags.Any(f => (f & PropertyFlags.ReadOnly) != 0);
    }

    public int Count => _keys.Length;

    /// <summary>Whether the objects find some own properties other than through the property map.</summary>
    public bool IsExotic => _kind != ShapeKind.Ordinary;

    /// <summary>Whether the objects are arrays.</summary>
    public bool IsArray => _kind == ShapeKind.Array;

    public bool HasReadOnly { get; }

    /// <summary>Whether the objects are built-ins of a realm, which threads change under a lock.</summary>
    public bool IsShared { get; }

    public string KeyAt(int slot) => _keys[slot];

    public PropertyFlags FlagsAt(int slot) => _flags[slot];

    public int IndexOf(string key)
    {
        if (_keys.Length > LinearSearchLimit) return (_index ?? BuildIndex()).TryGetValue(key, out int slot) ? slot : -1;
        // Keys are mostly the compiled code's literals, the same string objects: a first pass compares references.
        for (int i = 0; i < _keys.Length; i++)
        {
            if (ReferenceEquals(_keys[i], key)) return i;
        }
        for (int i = 0; i < _keys.Length; i++)
        {
            if (string.Equals(_keys[i], key, StringComparison.Ordinal)) return i;
        }
        return -1;
    }

    /// <summary>The shape with one key more; null when objects should keep their own dictionary instead.</summary>
    public Shape? With(string key, PropertyFlags flags)
    {
        if (_keys.Length >= MaxProperties) return null;
        lock (_lock)
        {
            _children ??= [];
            if (_children.TryGetValue((key, flags), out var child)) return child;
            if (_children.Count >= MaxChildren || Interlocked.Increment(ref s_shapes) > MaxShapes) return null;
            child = new Shape([.. _keys, key], [.. _flags, flags], _kind, IsShared);
            _children.Add((key, flags), child);
            return child;
        }
    }

    /// <summary>The shape with the same keys and attributes in the tree of shared objects; null when that tree is full.</summary>
    public Shape? SharedTwin()
    {
        if (IsShared) return this;
        if (_sharedTwin is { } known) return known;
        Shape? twin = _kind switch { ShapeKind.Array => SharedArrayEmpty, ShapeKind.Exotic => SharedExoticEmpty, _ => SharedEmpty };
        for (int i = 0; i < _keys.Length && twin is not null; i++) twin = twin.With(_keys[i], _flags[i]);
        return _sharedTwin = twin;
    }

    private Dictionary<string, int> BuildIndex()
    {
        var index = new Dictionary<string, int>(_keys.Length, StringComparer.Ordinal);
        for (int i = 0; i < _keys.Length; i++) index[_keys[i]] = i;
        _index = index;
        return index;
    }
}

/// <summary>What an object's own lookup consults besides the property map.</summary>
internal enum ShapeKind
{
    Ordinary,
    Array,
    Exotic,
}

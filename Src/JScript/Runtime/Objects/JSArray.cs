using System.Globalization;

namespace Ambrel.JScript.Runtime;

/// <summary>A JScript array: dense elements with holes, a length, and expando properties.</summary>
public sealed class JSArray : JSObject
{
    private const uint MaxDenseGrowth = 1 << 20;
    private static readonly object Hole = new();
    private readonly List<object?> _dense;
    private uint _length;
    private bool _hasSparseElements;

    public JSArray()
        : base(Realm.Current.ArrayPrototype)
    {
        _dense = [];
    }

    public JSArray(IEnumerable<object?> items)
        : base(Realm.Current.ArrayPrototype)
    {
        _dense = [.. items];
        _length = (uint)_dense.Count;
    }

    /// <summary>An array literal; <c>null</c> entries of <paramref name="holes"/> mark elisions.</summary>
    public static JSArray FromLiteral(object?[] items, bool[]? holes)
    {
        var array = new JSArray(items);
        if (holes is not null)
        {
            for (int i = 0; i < holes.Length; i++)
            {
                if (holes[i]) array._dense[i] = Hole;
            }
        }
        return array;
    }

    public override string ClassName => "Array";

    private protected override Shape RootShape => Shape.ArrayEmpty;

    public uint Length
    {
        get => _length;
        set => SetLength(value);
    }

    public object? GetElement(uint index)
    {
        if (index < _dense.Count)
        {
            object? value = _dense[(int)index];
            if (!ReferenceEquals(value, Hole)) return value;
        }
        else if (index < _length && base.TryGetOwn(IndexKey(index), out object? sparse))
        {
            return sparse;
        }
        return Prototype?.Get(IndexKey(index)) ?? Undefined.Value;
    }

    public void SetElement(uint index, object? value)
    {
        if (index < _dense.Count)
        {
            _dense[(int)index] = value;
            return;
        }
        if (index - (uint)_dense.Count < MaxDenseGrowth && index < uint.MaxValue)
        {
            while (_dense.Count < index) _dense.Add(Hole);
            _dense.Add(value);
        }
        else
        {
            Properties.Set(IndexKey(index), value);
            _hasSparseElements = true;
        }
        if (index >= _length) _length = index + 1;
    }

    public bool HasElement(uint index) =>
        index < _dense.Count ? !ReferenceEquals(_dense[(int)index], Hole) : base.HasOwn(IndexKey(index));

    public void DeleteElement(uint index)
    {
        if (index < _dense.Count) _dense[(int)index] = Hole;
        else base.Delete(IndexKey(index));
    }

    public void Push(object? value)
    {
        if (_length == _dense.Count && _length < uint.MaxValue)
        {
            _dense.Add(value);
            _length++;
            return;
        }
        SetElement(_length, value);
    }

    private void SetLength(uint newLength)
    {
        if (newLength < _dense.Count) _dense.RemoveRange((int)newLength, _dense.Count - (int)newLength);
        if (newLength < _length && _hasSparseElements)
        {
            foreach (string key in base.OwnKeys().ToList())
            {
                if (JSConvert.TryParseArrayIndex(key, out uint i) && i >= newLength) base.Delete(key);
            }
        }
        _length = newLength;
    }

    private static string IndexKey(uint index) => index.ToString(CultureInfo.InvariantCulture);

    public override bool TryGetOwn(string key, out object? value)
    {
        if (key == "length")
        {
            value = (double)_length;
            return true;
        }
        if (JSConvert.TryParseArrayIndex(key, out uint i) && i < _dense.Count)
        {
            value = _dense[(int)i];
            if (ReferenceEquals(value, Hole))
            {
                value = null;
                return false;
            }
            return true;
        }
        return base.TryGetOwn(key, out value);
    }

    public override void Put(string key, object? value)
    {
        if (key == "length")
        {
            double d = JSConvert.ToNumber(value);
            uint newLength = JSConvert.ToUint32(d);
            if (newLength != d) throw Errors.RangeError("Array length must be a finite positive integer");
            SetLength(newLength);
            return;
        }
        if (JSConvert.TryParseArrayIndex(key, out uint i))
        {
            SetElement(i, value);
            return;
        }
        base.Put(key, value);
    }

    public override bool HasOwn(string key) =>
        key == "length" || (JSConvert.TryParseArrayIndex(key, out uint i) ? HasElement(i) : base.HasOwn(key));

    public override bool Delete(string key)
    {
        if (key == "length") return false;
        if (JSConvert.TryParseArrayIndex(key, out uint i))
        {
            DeleteElement(i);
            return true;
        }
        return base.Delete(key);
    }

    public override bool IsEnumerable(string key) =>
        JSConvert.TryParseArrayIndex(key, out uint i) ? HasElement(i) : key != "length" && base.IsEnumerable(key);

    public override IEnumerable<string> OwnKeys()
    {
        for (int i = 0; i < _dense.Count; i++)
        {
            if (!ReferenceEquals(_dense[i], Hole)) yield return JSConvert.ToPropertyKey(i);
        }
        foreach (string key in base.OwnKeys()) yield return key;
    }
}

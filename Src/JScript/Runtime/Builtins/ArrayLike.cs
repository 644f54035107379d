namespace Ambrel.JScript.Runtime;

/// <summary>
/// The Array methods on objects that are not arrays: the elements (own and inherited) are copied into an array,
/// the method runs on it, and a method that changes its array writes the elements and length back.
/// </summary>
internal static class ArrayLike
{
    // Up to this length the indices are visited one by one; longer (sparse) objects by their keys.
    private const uint DenseLimit = 1 << 16;

    public static object? Read(object? thisValue, object?[] args, Func<JSArray, object?[], object?> method) =>
        IsPlainArray(thisValue, out var array) ? method(array, args) : method(Copy(JSConvert.ToObject(thisValue)), args);

    public static object? Change(object? thisValue, object?[] args, Func<JSArray, object?[], object?> method)
    {
        if (IsPlainArray(thisValue, out var array)) return method(array, args);
        var target = JSConvert.ToObject(thisValue);
        var copy = Copy(target);
        object? result = method(copy, args);
        WriteBack(copy, target);
        return ReferenceEquals(result, copy) ? target : result;
    }

    /// <summary>An array that inherits no elements: the methods run on it directly.</summary>
    public static bool IsPlainArray(object? value, out JSArray array)
    {
        array = (value as JSArray)!;
        return array is not null && !(array.Prototype is not null && Realm.Current.PrototypesHoldElements);
    }

    private static JSArray Copy(JSObject source)
    {
        uint length = JSConvert.ToUint32(source.Get("length"));
        var copy = new JSArray();
        foreach (uint i in Indices(source, length))
        {
            string key = JSConvert.ToPropertyKey(i);
            if (source.HasProperty(key)) copy.SetElement(i, source.Get(key));
        }
        copy.Length = length;
        return copy;
    }

    private static void WriteBack(JSArray copy, JSObject target)
    {
        uint length = Math.Max(copy.Length, JSConvert.ToUint32(target.Get("length")));
        foreach (uint i in Indices(target, length).Union(Indices(copy, length)))
        {
            string key = JSConvert.ToPropertyKey(i);
            if (copy.HasElement(i)) target.Put(key, copy.GetElement(i));
            else target.Delete(key);
        }
        target.Put("length", (double)copy.Length);
    }

    /// <summary>The indices below length that the object or its prototypes may hold, in ascending order.</summary>
    private static IEnumerable<uint> Indices(JSObject o, uint length)
    {
        if (length <= DenseLimit) return Enumerable.Range(0, (int)length).Select(i => (uint)i);
        var found = new SortedSet<uint>();
        for (JSObject? p = o; p is not null; p = p.Prototype)
        {
            foreach (string key in p.OwnKeysIncludingHidden().Concat(p.OwnKeys()))
            {
                if (JSConvert.TryParseArrayIndex(key, out uint i) && i < length) found.Add(i);
            }
        }
        return found;
    }
}

using System.Runtime.InteropServices;

namespace Ambrel.JScript.Runtime;

internal static class ArrayBuiltins
{
    public static void Install(Realm realm, JSObject global)
    {
        var proto = realm.ArrayPrototype;
        Native.Constructor(global, "Array", 1, (_, args) => Create(args), Create, proto);
        Native.Method(proto, "toString", 0, (t, _) => Join(This(t), ","));
        Native.Method(proto, "toLocaleString", 0, (t, _) => Join(This(t), ","));
        Native.Method(proto, "join", 1, (t, args) => ArrayLike.Read(t, args, static (a, args) => Join(a, Native.IsMissing(args, 0) ? "," : JSConvert.ToString(args[0]))));
        // push is called in loops: a plain array takes it without the indirection of Change.
        Native.Method(proto, "push", 1, (t, args) => ArrayLike.IsPlainArray(t, out var array) ? Push(array, args) : ArrayLike.Change(t, args, Push));
        Native.Method(proto, "pop", 0, (t, args) => ArrayLike.Change(t, args, static (a, _) => Pop(a)));
        Native.Method(proto, "shift", 0, (t, args) => ArrayLike.Change(t, args, static (a, _) => Shift(a)));
        Native.Method(proto, "unshift", 1, (t, args) => ArrayLike.Change(t, args, Unshift));
        Native.Method(proto, "reverse", 0, (t, args) => ArrayLike.Change(t, args, static (a, _) => Reverse(a)));
        Native.Method(proto, "concat", 1, (t, args) => Concat(t as JSArray ?? new JSArray([JSConvert.ToObject(t)]), args));
        Native.Method(proto, "slice", 2, (t, args) => ArrayLike.Read(t, args, static (a, args) => Slice(a, Native.Arg(args, 0), Native.Arg(args, 1))));
        Native.Method(proto, "splice", 2, (t, args) => ArrayLike.Change(t, args, Splice));
        Native.Method(proto, "sort", 1, (t, args) => ArrayLike.Change(t, args, static (a, args) => ArraySort.Sort(a, Native.Arg(args, 0))));
    }

    private static JSArray This(object? thisValue) => Native.This<JSArray>(thisValue, "Array method");

    private static JSArray Create(object?[] args)
    {
        if (args.Length == 1 && JSConvert.IsNumber(args[0]))
        {
            double length = JSConvert.ToNumber(args[0]);
            if (length != JSConvert.ToUint32(length)) throw Errors.RangeError("Array length must be a finite positive integer");
            return new JSArray { Length = (uint)length };
        }
        return new JSArray(args);
    }

    /// <summary>The length is read once; the pieces are converted first, then copied once into a string of their total length.</summary>
    public static string Join(JSArray array, string separator)
    {
        uint length = array.Length;
        var pieces = new List<string>((int)Math.Min(length, 1u << 16));
        for (uint i = 0; i < length; i++)
        {
            object? item = array.GetElement(i);
            pieces.Add(item is null or Undefined ? "" : JSConvert.ToString(item));
        }
        return string.Join(separator, CollectionsMarshal.AsSpan(pieces));
    }

    private static object Push(JSArray array, object?[] args)
    {
        foreach (object? arg in args) array.Push(arg);
        return Boxes.Number((double)array.Length);
    }

    private static object? Pop(JSArray array)
    {
        if (array.Length == 0) return Undefined.Value;
        uint last = array.Length - 1;
        object? value = array.GetElement(last);
        array.Length = last;
        return value;
    }

    private static object? Shift(JSArray array)
    {
        if (array.Length == 0) return Undefined.Value;
        object? first = array.GetElement(0);
        MoveElements(array, 1, 0, array.Length - 1);
        array.Length--;
        return first;
    }

    private static object Unshift(JSArray array, object?[] args)
    {
        uint count = (uint)args.Length;
        uint length = array.Length;
        for (uint i = length; i > 0; i--) CopyElement(array, i - 1, i - 1 + count);
        for (int i = 0; i < args.Length; i++) array.SetElement((uint)i, args[i]);
        array.Length = length + count;
        return Boxes.Number((double)array.Length);
    }

    private static void MoveElements(JSArray array, uint from, uint to, uint count)
    {
        for (uint k = 0; k < count; k++) CopyElement(array, from + k, to + k);
    }

    private static void CopyElement(JSArray array, uint from, uint to)
    {
        if (array.HasElement(from)) array.SetElement(to, array.GetElement(from));
        else array.DeleteElement(to);
    }

    private static JSArray Reverse(JSArray array)
    {
        uint length = array.Length;
        for (uint lower = 0, upper = length - 1; lower < length / 2; lower++, upper--)
        {
            bool hasLower = array.HasElement(lower), hasUpper = array.HasElement(upper);
            object? lowerValue = array.GetElement(lower), upperValue = array.GetElement(upper);
            if (hasUpper) array.SetElement(lower, upperValue); else array.DeleteElement(lower);
            if (hasLower) array.SetElement(upper, lowerValue); else array.DeleteElement(upper);
        }
        return array;
    }

    private static JSArray Concat(JSArray array, object?[] args)
    {
        var result = new JSArray();
        AppendAll(result, array);
        foreach (object? arg in args)
        {
            if (arg is JSArray other) AppendAll(result, other);
            else result.Push(arg);
        }
        return result;
    }

    private static void AppendAll(JSArray target, JSArray source)
    {
        uint start = target.Length;
        for (uint i = 0; i < source.Length; i++)
        {
            if (source.HasElement(i)) target.SetElement(start + i, source.GetElement(i));
        }
        target.Length = start + source.Length;
    }

    private static JSArray Slice(JSArray array, object? start, object? end)
    {
        double length = array.Length;
        uint from = (uint)Native.RelativeIndex(start, length, 0);
        uint to = (uint)Native.RelativeIndex(end, length, length);
        var result = new JSArray();
        for (uint i = from; i < to; i++)
        {
            if (array.HasElement(i)) result.SetElement(i - from, array.GetElement(i));
        }
        if (to > from) result.Length = to - from;
        return result;
    }

    private static JSArray Splice(JSArray array, object?[] args)
    {
        double length = array.Length;
        uint start = (uint)Native.RelativeIndex(Native.Arg(args, 0), length, 0);
        uint deleteCount = args.Length < 2 ? (uint)(length - start) : (uint)Math.Min(Math.Max(JSConvert.ToInteger(args[1]), 0), length - start);
        var removed = Slice(array, (double)start, (double)(start + deleteCount));
        object?[] items = args.Length > 2 ? args[2..] : [];
        uint itemCount = (uint)items.Length;
        uint oldLength = array.Length;
        if (itemCount < deleteCount)
        {
            MoveElements(array, start + deleteCount, start + itemCount, oldLength - start - deleteCount);
            array.Length = oldLength - deleteCount + itemCount;
        }
        else if (itemCount > deleteCount)
        {
            for (uint k = oldLength - start - deleteCount; k > 0; k--) CopyElement(array, start + deleteCount + k - 1, start + itemCount + k - 1);
        }
        for (uint i = 0; i < itemCount; i++) array.SetElement(start + i, items[i]);
        array.Length = oldLength - deleteCount + itemCount;
        return removed;
    }
}

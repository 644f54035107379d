namespace Ambrel.JScript.Runtime;

/// <summary>Array.prototype.sort: a stable sort, strings by default, undefined and holes last.</summary>
internal static class ArraySort
{
    public static JSArray Sort(JSArray array, object? comparer)
    {
        if (comparer is not (Undefined or JSFunction)) throw Errors.TypeError("Function expected");
        var values = new List<object?>();
        uint undefinedCount = 0;
        uint length = array.Length;
        for (uint i = 0; i < length; i++)
        {
            if (!array.HasElement(i)) continue;
            object? value = array.GetElement(i);
            if (value is Undefined) undefinedCount++;
            else values.Add(value);
        }
        Comparison<object?> compare = comparer is JSFunction f ? (a, b) => CompareWith(f, a, b) : CompareAsStrings;
        var sorted = MergeSort(values, compare);
        uint index = 0;
        foreach (object? value in sorted) array.SetElement(index++, value);
        for (uint k = 0; k < undefinedCount; k++) array.SetElement(index++, Undefined.Value);
        while (index < length) array.DeleteElement(index++);
        return array;
    }

    private static int CompareAsStrings(object? a, object? b) =>
        string.CompareOrdinal(JSConvert.ToString(a), JSConvert.ToString(b));

    private static int CompareWith(JSFunction f, object? a, object? b)
    {
        double result = JSConvert.ToNumber(f.Call(Undefined.Value, [a, b]));
        return result < 0 ? -1 : (result > 0 ? 1 : 0);
    }

    private static List<object?> MergeSort(List<object?> items, Comparison<object?> compare)
    {
        if (items.Count <= 1) return items;
        int middle = items.Count / 2;
        var left = MergeSort(items.GetRange(0, middle), compare);
        var right = MergeSort(items.GetRange(middle, items.Count - middle), compare);
        var result = new List<object?>(items.Count);
        int i = 0, j = 0;
        while (i < left.Count && j < right.Count)
        {
            result.Add(compare(left[i], right[j]) <= 0 ? left[i++] : right[j++]);
        }
        while (i < left.Count) result.Add(left[i++]);
        while (j < right.Count) result.Add(right[j++]);
        return result;
    }
}

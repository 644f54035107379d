namespace Ambrel.Interop;

/// <summary>Copies a SAFEARRAY into a new .NET array without changing it: a[i, j] is the element at (i, j).</summary>
internal static unsafe class SafeArrayReader
{
    /// <summary>Reads the array of a VARIANT of type <paramref name="variantVt"/> (VT_ARRAY, possibly VT_BYREF).</summary>
    public static Array? ToArray(IntPtr source, ushort variantVt, ComObjectCache cache)
    {
        ushort elementVt = (ushort)(variantVt & ~(VarType.Array | VarType.ByRef));
        if (!ElementTypes.TryGet(elementVt, out Type elementType, out int elementSize))
            throw VarType.NotSupported(variantVt);
        if (source == IntPtr.Zero)
            return null;
        var array = new SafeArrayHandle(source);
        Array result = CreateArray(array, elementType, elementSize);
        var cursor = new ArrayCursor(result);
        for (long index = 0; index < result.LongLength; index++, cursor.Advance())
            result.SetValue(ScalarValue.Read(elementVt, array.ElementAt(cursor.Indices), cache), cursor.Indices);
        return result;
    }

    private static Array CreateArray(SafeArrayHandle source, Type elementType, int elementSize)
    {
        int rank = source.Rank;
        if (rank == 0)
            throw new ArgumentException("The SAFEARRAY has no dimensions.");
        if (source.ElementSize != elementSize)
            throw new ArgumentException(
                $"The SAFEARRAY has {source.ElementSize}-byte elements where {elementSize} bytes were expected.");
        var lengths = new int[rank];
        var lowerBounds = new int[rank];
        long count = 1;
        for (int dimension = 0; dimension < rank; dimension++)
        {
            long length = source.Length(dimension);
            count *= length;
            if (count > Array.MaxLength)
                throw new ArgumentException("The SAFEARRAY has more elements than a .NET array can hold.");
            lengths[dimension] = (int)length;
            lowerBounds[dimension] = source.LowerBound(dimension);
        }
        return rank == 1 && lowerBounds[0] == 0
            ? Array.CreateInstance(elementType, lengths[0])
            : Array.CreateInstance(elementType, lengths, lowerBounds);
    }
}

namespace Ambrel.Interop;

/// <summary>Copies a SAFEARRAY into a new .NET array without changing it.</summary>
internal static unsafe class SafeArrayReader
{
    /// <summary>Reads the array of a VARIANT of type <paramref name="variantVt"/> (VT_ARRAY, possibly VT_BYREF).</summary>
    public static Array? ToArray(NativeSafeArray* source, ushort variantVt, ComObjectCache cache)
    {
        ushort elementVt = (ushort)(variantVt & ~(VarType.Array | VarType.ByRef));
        if (!ElementTypes.TryGet(elementVt, out Type elementType, out int elementSize))
            throw VarType.NotSupported(variantVt);
        if (source == null)
            return null;
        Validate(source, elementSize);

        Array result = CreateArray(source, elementType);
        var cursor = new ArrayCursor(result);
        byte* element = (byte*)source->Data;
        for (long index = 0; index < result.LongLength; index++, element += elementSize, cursor.Advance())
            result.SetValue(ScalarValue.Read(elementVt, element, cache), cursor.Indices);
        return result;
    }

    private static void Validate(NativeSafeArray* source, int elementSize)
    {
        if (source->Dimensions == 0)
            throw new ArgumentException("The SAFEARRAY has no dimensions.");
        if (source->ElementSize != elementSize)
            throw new ArgumentException(
                $"The SAFEARRAY has {source->ElementSize}-byte elements where {elementSize} bytes were expected.");
        long count = NativeSafeArray.ElementCount(source);
        if (count > Array.MaxLength)
            throw new ArgumentException($"The SAFEARRAY has {count} elements, more than a .NET array can hold.");
        if (count > 0 && source->Data == null)
            throw new ArgumentException("The SAFEARRAY has elements but no data.");
    }

    private static Array CreateArray(NativeSafeArray* source, Type elementType)
    {
        int rank = source->Dimensions;
        var lengths = new int[rank];
        var lowerBounds = new int[rank];
        for (int dimension = 0; dimension < rank; dimension++)
        {
            var bound = NativeSafeArray.BoundOf(source, dimension);
            lengths[dimension] = (int)bound->Elements;
            lowerBounds[dimension] = bound->LowerBound;
        }
        return rank == 1 && lowerBounds[0] == 0
            ? Array.CreateInstance(elementType, lengths[0])
            : Array.CreateInstance(elementType, lengths, lowerBounds);
    }
}

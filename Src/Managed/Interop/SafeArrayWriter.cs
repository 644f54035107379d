namespace Ambrel.Interop;

/// <summary>Copies a .NET array into a new SAFEARRAY the caller owns: a[i, j] becomes the element at (i, j).</summary>
internal static unsafe class SafeArrayWriter
{
    public static IntPtr Create(Array source, out ushort elementVt)
    {
        Type elementType = source.GetType().GetElementType()!;
        if (!ElementTypes.TryGetVarType(elementType, out elementVt))
            throw new NotSupportedException($"Arrays of {elementType} cannot be passed as a VARIANT.");

        SafeArrayHandle array = SafeArrayHandle.Create(elementVt, source);
        try
        {
            Fill(array, elementVt, source);
            return array.Pointer;
        }
        catch
        {
            array.Destroy();
            throw;
        }
    }

    private static void Fill(SafeArrayHandle array, ushort elementVt, Array source)
    {
        var cursor = new ArrayCursor(source);
        for (long index = 0; index < source.LongLength; index++, cursor.Advance())
        {
            object? value = source.GetValue(cursor.Indices);
            if (value != null)
                ScalarValue.Write(elementVt, value, array.ElementAt(cursor.Indices));
        }
    }
}

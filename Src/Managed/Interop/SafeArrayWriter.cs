namespace Ambrel.Interop;

/// <summary>Copies a .NET array into a new SAFEARRAY the caller owns: a[i, j] becomes the element at (i, j).</summary>
internal static unsafe class SafeArrayWriter
{
    /// <summary>How deep arrays of VARIANT may nest in one value (an array that holds itself would never end).</summary>
    public const int MaxDepth = 64;

    [ThreadStatic]
    private static int depth;

    public static IntPtr Create(Array source, out ushort elementVt)
    {
        Type elementType = source.GetType().GetElementType()!;
        if (!ElementTypes.TryGetVarType(elementType, out elementVt))
            throw new NotSupportedException($"Arrays of {elementType} cannot be passed as a VARIANT.");
        if (depth == MaxDepth)
            throw new NotSupportedException($"Arrays nested more than {MaxDepth} deep (or holding themselves) cannot be passed as a VARIANT.");
        depth++;
        try
        {
            return CreateAt(source, elementVt);
        }
        finally
        {
            depth--;
        }
    }

    private static IntPtr CreateAt(Array source, ushort elementVt)
    {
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

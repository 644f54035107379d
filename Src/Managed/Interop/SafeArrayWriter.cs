namespace Ambrel.Interop;

/// <summary>Copies a .NET array into a new SAFEARRAY the caller owns.</summary>
internal static unsafe class SafeArrayWriter
{
    public static NativeSafeArray* Create(Array source, out ushort elementVt)
    {
        Type elementType = source.GetType().GetElementType()!;
        if (!ElementTypes.TryGetVarType(elementType, out elementVt))
            throw new NotSupportedException($"Arrays of {elementType} cannot be passed as a VARIANT.");
        ElementTypes.TryGet(elementVt, out _, out int elementSize);

        NativeSafeArray* array = SafeArrayMemory.Allocate(elementVt, elementSize, source);
        try
        {
            Fill(array, elementVt, elementSize, source);
            return array;
        }
        catch
        {
            SafeArrayMemory.Destroy(array);
            throw;
        }
    }

    private static void Fill(NativeSafeArray* array, ushort elementVt, int elementSize, Array source)
    {
        var cursor = new ArrayCursor(source);
        byte* element = (byte*)array->Data;
        for (long index = 0; index < source.LongLength; index++, element += elementSize, cursor.Advance())
        {
            object? value = source.GetValue(cursor.Indices);
            if (value != null)
                ScalarValue.Write(elementVt, value, element);
        }
    }
}

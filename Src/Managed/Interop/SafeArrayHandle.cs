using Ambrel.Native;
using System.Runtime.InteropServices;

namespace Ambrel.Interop;

/// <summary>
/// A SAFEARRAY seen through the automation layer's functions, which own its format. Dimensions and
/// indices are in .NET order here (0 = the left-most); the native order is the layer's concern.
/// </summary>
internal readonly unsafe struct SafeArrayHandle(IntPtr pointer)
{
    private const int InvalidArgument = unchecked((int)0x80070057);

    public IntPtr Pointer { get; } = pointer;

    /// <summary>A new array shaped like <paramref name="shape"/> with zeroed elements of type <paramref name="vt"/>.</summary>
    public static SafeArrayHandle Create(ushort vt, Array shape)
    {
        var bounds = new SafeArrayBound[shape.Rank];
        for (int dimension = 0; dimension < bounds.Length; dimension++)
            bounds[dimension] = new SafeArrayBound((uint)shape.GetLength(dimension), shape.GetLowerBound(dimension));
        IntPtr array;
        fixed (SafeArrayBound* first = bounds)
            array = NativeCallbacks.Automation.SafeArrayCreate(vt, (uint)bounds.Length, first);
        return array != IntPtr.Zero
            ? new SafeArrayHandle(array)
            : throw new OutOfMemoryException($"No memory for a SAFEARRAY of {shape.LongLength} elements.");
    }

    public int Rank => (int)NativeCallbacks.Automation.SafeArrayGetDim(Pointer);

    public int ElementSize => (int)NativeCallbacks.Automation.SafeArrayGetElemsize(Pointer);

    public int LowerBound(int dimension)
    {
        int bound;
        Check(NativeCallbacks.Automation.SafeArrayGetLBound(Pointer, (uint)dimension + 1, &bound));
        return bound;
    }

    public long Length(int dimension)
    {
        int upper;
        Check(NativeCallbacks.Automation.SafeArrayGetUBound(Pointer, (uint)dimension + 1, &upper));
        return (long)upper - LowerBound(dimension) + 1;
    }

    /// <summary>The element at <paramref name="indices"/>, given in .NET order.</summary>
    public byte* ElementAt(int[] indices)
    {
        // The layer takes the right-most dimension first.
        int* reversed = stackalloc int[indices.Length];
        for (int dimension = 0; dimension < indices.Length; dimension++)
            reversed[indices.Length - 1 - dimension] = indices[dimension];
        void* element;
        Check(NativeCallbacks.Automation.SafeArrayPtrOfIndex(Pointer, reversed, &element));
        return (byte*)element;
    }

    public void Destroy() => Check(NativeCallbacks.Automation.SafeArrayDestroy(Pointer));

    private static void Check(int hr)
    {
        if (hr == InvalidArgument)
            throw new ArgumentException("The SAFEARRAY is malformed or the index lies outside its bounds.");
        if (hr < 0)
            throw new COMException($"The SAFEARRAY operation failed with {HResults.Describe(hr)}.", hr);
    }
}

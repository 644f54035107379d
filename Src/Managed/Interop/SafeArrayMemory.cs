using System.Runtime.InteropServices;

namespace Ambrel.Interop;

/// <summary>Allocates and destroys SAFEARRAYs with malloc, in the block layout native code frees.</summary>
internal static unsafe class SafeArrayMemory
{
    /// <summary>A zeroed array shaped like <paramref name="shape"/>, holding elements of type <paramref name="vt"/>.</summary>
    public static NativeSafeArray* Allocate(ushort vt, int elementSize, Array shape)
    {
        byte* block = (byte*)NativeMemory.AllocZeroed((nuint)NativeSafeArray.DescriptorBlockSize(shape.Rank));
        var array = (NativeSafeArray*)(block + NativeSafeArray.PrefixSize);
        *NativeSafeArray.VarTypeSlot(array) = vt;
        array->Dimensions = (ushort)shape.Rank;
        array->Features = (ushort)(NativeSafeArray.FeatureHaveVarType | FeatureOf(vt));
        array->ElementSize = (uint)elementSize;
        for (int dimension = 0; dimension < shape.Rank; dimension++)
        {
            var bound = NativeSafeArray.BoundOf(array, dimension);
            bound->Elements = (uint)shape.GetLength(dimension);
            bound->LowerBound = shape.GetLowerBound(dimension);
        }
        array->Data = NativeMemory.AllocZeroed((nuint)shape.LongLength, (nuint)elementSize);
        return array;
    }

    /// <summary>Frees the elements, the data and the descriptor, as SafeArrayDestroy does.</summary>
    public static void Destroy(NativeSafeArray* array)
    {
        if (array == null)
            return;
        if (array->Locks != 0)
            throw new InvalidOperationException("The SAFEARRAY is locked and cannot be destroyed.");
        if ((array->Features & NativeSafeArray.FeatureRecord) != 0)
            throw new NotSupportedException("SAFEARRAYs of records cannot be destroyed.");
        ClearElements(array);
        if ((array->Features & NativeSafeArray.FeatureNotOwned) != 0)
            return;
        NativeMemory.Free(array->Data);
        NativeMemory.Free((byte*)array - NativeSafeArray.PrefixSize);
    }

    private static ushort FeatureOf(ushort vt) => vt switch
    {
        VarType.Bstr => NativeSafeArray.FeatureBstr,
        VarType.Unknown => NativeSafeArray.FeatureUnknown,
        VarType.Dispatch => NativeSafeArray.FeatureDispatch,
        VarType.Variant => NativeSafeArray.FeatureVariant,
        _ => 0,
    };

    private static void ClearElements(NativeSafeArray* array)
    {
        if (array->Data == null)
            return;
        long count = NativeSafeArray.ElementCount(array);
        byte* element = (byte*)array->Data;
        for (long index = 0; index < count; index++, element += array->ElementSize)
        {
            if ((array->Features & NativeSafeArray.FeatureVariant) != 0)
                VariantWriter.Clear((NativeVariant*)element);
            else if ((array->Features & NativeSafeArray.FeatureBstr) != 0)
                FreeBstr((IntPtr*)element);
            else if ((array->Features & (NativeSafeArray.FeatureUnknown | NativeSafeArray.FeatureDispatch)) != 0)
                ReleaseInterface((IntPtr*)element);
        }
    }

    private static void FreeBstr(IntPtr* slot)
    {
        Marshal.FreeBSTR(*slot);
        *slot = IntPtr.Zero;
    }

    private static void ReleaseInterface(IntPtr* slot)
    {
        if (*slot != IntPtr.Zero)
            UnknownInterface.Release(*slot);
        *slot = IntPtr.Zero;
    }
}

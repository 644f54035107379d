using System.Runtime.InteropServices;

namespace Ambrel.Interop;

/// <summary>
/// The SAFEARRAY descriptor in the x64 layout. The descriptor is one malloc block: 16 bytes of prefix
/// (the element VARTYPE sits in its last 4 bytes), then this header, then one bound per dimension.
/// Bound 0 describes the rightmost dimension.
/// </summary>
[StructLayout(LayoutKind.Explicit, Size = 32)]
internal unsafe struct NativeSafeArray
{
    public const ushort FeatureAuto = 0x1;
    public const ushort FeatureStatic = 0x2;
    public const ushort FeatureEmbedded = 0x4;
    public const ushort FeatureRecord = 0x20;
    public const ushort FeatureHaveVarType = 0x80;
    public const ushort FeatureBstr = 0x100;
    public const ushort FeatureUnknown = 0x200;
    public const ushort FeatureDispatch = 0x400;
    public const ushort FeatureVariant = 0x800;
    public const ushort FeatureNotOwned = FeatureAuto | FeatureStatic | FeatureEmbedded;
    public const int PrefixSize = 16;
    public const int HeaderSize = 24;

    [FieldOffset(0)] public ushort Dimensions;
    [FieldOffset(2)] public ushort Features;
    [FieldOffset(4)] public uint ElementSize;
    [FieldOffset(8)] public uint Locks;
    [FieldOffset(16)] public void* Data;
    [FieldOffset(24)] public Bound FirstBound;

    [StructLayout(LayoutKind.Sequential)]
    public struct Bound
    {
        public uint Elements;
        public int LowerBound;
    }

    public static int DescriptorBlockSize(int dimensions) => PrefixSize + HeaderSize + dimensions * sizeof(Bound);

    /// <summary>The bound of .NET dimension <paramref name="dimension"/> (0 = leftmost index).</summary>
    public static Bound* BoundOf(NativeSafeArray* array, int dimension) =>
        &array->FirstBound + (array->Dimensions - 1 - dimension);

    public static uint* VarTypeSlot(NativeSafeArray* array) => (uint*)array - 1;

    public static long ElementCount(NativeSafeArray* array)
    {
        long count = array->Dimensions == 0 ? 0 : 1;
        for (int dimension = 0; dimension < array->Dimensions; dimension++)
            count *= BoundOf(array, dimension)->Elements;
        return count;
    }
}

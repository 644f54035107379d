namespace Ambrel.Interop;

/// <summary>Reads and writes one value of a given VARIANT type at an address (a VARIANT's value, a by-ref target or an array element).</summary>
internal static unsafe class ScalarValue
{
    public static object? Read(ushort vt, void* slot, ComObjectCache cache) => vt switch
    {
        VarType.I1 => *(sbyte*)slot,
        VarType.UI1 => *(byte*)slot,
        VarType.I2 => *(short*)slot,
        VarType.UI2 => *(ushort*)slot,
        VarType.I4 or VarType.Int or VarType.Error => BoxedValues.Of(*(int*)slot),
        VarType.UI4 or VarType.UInt => *(uint*)slot,
        VarType.I8 => *(long*)slot,
        VarType.UI8 => *(ulong*)slot,
        VarType.R4 => *(float*)slot,
        VarType.R8 => *(double*)slot,
        VarType.Cy => decimal.FromOACurrency(*(long*)slot),
        VarType.Decimal => ((NativeDecimal*)slot)->ToDecimal(),
        VarType.Date => DateTime.FromOADate(*(double*)slot),
        VarType.Bool => BoxedValues.Of(*(short*)slot != 0),
        VarType.Bstr => Bstr.Read(*(IntPtr*)slot),
        VarType.Unknown or VarType.Dispatch => cache.GetObjectForIUnknown(*(IntPtr*)slot),
        VarType.Variant => VariantConverter.ToObject((NativeVariant*)slot, cache),
        _ => throw VarType.NotSupported(vt),
    };

    /// <summary>Writes <paramref name="value"/>, whose .NET type maps to <paramref name="vt"/>.</summary>
    public static void Write(ushort vt, object value, void* slot)
    {
        switch (vt)
        {
            case VarType.I1: *(sbyte*)slot = (sbyte)value; break;
            case VarType.UI1: *(byte*)slot = (byte)value; break;
            case VarType.I2: *(short*)slot = (short)value; break;
            case VarType.UI2: *(ushort*)slot = value is char c ? c : (ushort)value; break;
            case VarType.I4: *(int*)slot = (int)value; break;
            case VarType.UI4: *(uint*)slot = (uint)value; break;
            case VarType.I8: *(long*)slot = (long)value; break;
            case VarType.UI8: *(ulong*)slot = (ulong)value; break;
            case VarType.R4: *(float*)slot = (float)value; break;
            case VarType.R8: *(double*)slot = (double)value; break;
            case VarType.Decimal: NativeDecimal.Write((NativeDecimal*)slot, (decimal)value); break;
            case VarType.Date: *(double*)slot = ((DateTime)value).ToOADate(); break;
            case VarType.Bool: *(short*)slot = (bool)value ? (short)-1 : (short)0; break;
            case VarType.Bstr: *(IntPtr*)slot = Bstr.Allocate((string)value); break;
            case VarType.Variant: VariantWriter.Write(value, (NativeVariant*)slot); break;
            default: throw VarType.NotSupported(vt);
        }
    }
}

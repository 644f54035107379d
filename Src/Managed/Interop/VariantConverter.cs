namespace Ambrel.Interop;

/// <summary>
/// Converts a VARIANT to a .NET value in place. Nothing of the VARIANT is changed or freed; the only
/// reference taken is the one a new automation object wrapper keeps.
/// </summary>
public static unsafe class VariantConverter
{
    public static object? ToObject(NativeVariant* variant, ComObjectCache cache)
    {
        ArgumentNullException.ThrowIfNull(cache);
        if (variant == null)
            throw new ArgumentNullException(nameof(variant));

        ushort vt = variant->VarType;
        if ((vt & VarType.Array) != 0)
            return ReadArray(variant, vt, cache);
        if ((vt & VarType.ByRef) != 0)
            return ReadByRef(variant, vt, cache);
        return vt switch
        {
            VarType.Empty => null,
            VarType.Null => DBNull.Value,
            VarType.Variant => throw VarType.NotSupported(vt),
            _ => ScalarValue.Read(vt, NativeVariant.SlotOf(variant, vt), cache),
        };
    }

    private static Array? ReadArray(NativeVariant* variant, ushort vt, ComObjectCache cache)
    {
        void* slot = (vt & VarType.ByRef) != 0 ? RequireTarget(variant, vt) : &variant->Value;
        return SafeArrayReader.ToArray(*(IntPtr*)slot, vt, cache);
    }

    private static object? ReadByRef(NativeVariant* variant, ushort vt, ComObjectCache cache)
    {
        ushort targetVt = (ushort)(vt & ~VarType.ByRef);
        if (!ElementTypes.TryGet(targetVt, out _, out _))
            throw VarType.NotSupported(vt);
        void* target = RequireTarget(variant, vt);
        if (targetVt != VarType.Variant)
            return ScalarValue.Read(targetVt, target, cache);

        var inner = (NativeVariant*)target;
        if ((inner->VarType & VarType.ByRef) != 0)
            throw VarType.NotSupported(inner->VarType);
        return ToObject(inner, cache);
    }

    private static void* RequireTarget(NativeVariant* variant, ushort vt)
    {
        void* target = (void*)variant->Value;
        if (target == null)
            throw new ArgumentException($"The VARIANT of type {VarType.Describe(vt)} holds a null reference.");
        return target;
    }
}

using Ambrel.Native;
using System.Reflection;

namespace Ambrel.Interop;

/// <summary>
/// Writes .NET values as VARIANTs the caller owns, and frees VARIANTs (ours or the host's) as VariantClear does.
/// </summary>
public static unsafe class VariantWriter
{
    private const int ParameterNotFound = unchecked((int)0x80020004);

    /// <summary>Overwrites <paramref name="target"/> without freeing it; on failure it is left VT_EMPTY.</summary>
    public static void Write(object? value, NativeVariant* target)
    {
        if (target == null)
            throw new ArgumentNullException(nameof(target));
        *target = default;
        switch (value)
        {
            case null:
                return;
            case DBNull:
                target->VarType = VarType.Null;
                return;
            case Missing:
                *(int*)&target->Value = ParameterNotFound;
                target->VarType = VarType.Error;
                return;
            case Array array:
                target->Value = (long)SafeArrayWriter.Create(array, out ushort elementVt);
                target->VarType = (ushort)(VarType.Array | elementVt);
                return;
        }
        if (value is IAutomationObject automationObject)
        {
            ComReference reference = automationObject.Reference;
            IntPtr pointer = reference.Pointer;
            UnknownInterface.AddRef(pointer);
            target->Value = pointer;
            target->VarType = reference.IsDispatch ? VarType.Dispatch : VarType.Unknown;
            return;
        }
        if (!ElementTypes.TryGetVarType(value.GetType(), out ushort vt) || vt == VarType.Variant)
            throw new NotSupportedException($"Values of type {value.GetType()} cannot be passed as a VARIANT.");
        ScalarValue.Write(vt, value, NativeVariant.SlotOf(target, vt));
        target->VarType = vt;
    }

    /// <summary>
    /// Frees what <paramref name="variant"/> owns (BSTR, interface reference, SAFEARRAY) and leaves it VT_EMPTY,
    /// through the automation layer's VariantClear. By-ref VARIANTs own nothing. A type that cannot be
    /// freed is left untouched.
    /// </summary>
    public static void Clear(NativeVariant* variant)
    {
        if (variant == null)
            throw new ArgumentNullException(nameof(variant));
        ushort vt = variant->VarType;
        if (NativeCallbacks.Automation.VariantClear((IntPtr)variant) < 0)
            throw NotClearable(vt);
        *variant = default;
    }

    private static NotSupportedException NotClearable(ushort vt) =>
        new($"VARIANT type {VarType.Describe(vt)} cannot be cleared.");
}

using Ambrel.Domains;
using Ambrel.Native;
using System.Reflection;

namespace Ambrel.Interop;

/// <summary>
/// Writes .NET values as VARIANTs the caller owns, and frees VARIANTs (ours or the host's) as VariantClear does.
/// </summary>
public static unsafe class VariantWriter
{
    private const int ParameterNotFound = unchecked((int)0x80020004);

    /// <summary>
    /// Overwrites <paramref name="target"/> without freeing it; on failure it is left VT_EMPTY. A script object
    /// (a class instance, a delegate, a JScript object) goes as a VT_DISPATCH of its domain's wrappers.
    /// </summary>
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
        if (ElementTypes.TryGetVarType(value.GetType(), out ushort vt) && vt != VarType.Variant)
        {
            ScalarValue.Write(vt, value, NativeVariant.SlotOf(target, vt));
            target->VarType = vt;
            return;
        }
        if (IsUndefined(value))
            return;
        if (!IsScriptObject(value))
            throw new NotSupportedException($"Values of type {value.GetType()} cannot be passed as a VARIANT.");
        target->Value = DomainOf(value).ScriptObjects.GetOrCreate(value);
        target->VarType = VarType.Dispatch;
    }

    /// <summary>The domain whose code the object's class or delegate's method is, else (a JScript object) the current one.</summary>
    private static ScriptDomain DomainOf(object value) =>
        System.Runtime.Loader.AssemblyLoadContext.GetLoadContext(value is Delegate code ? code.Method.Module.Assembly : value.GetType().Assembly)
            is ScriptLoadContext context
            ? context.Domain
            : ScriptDomain.Current;

    /// <summary>Whether <paramref name="value"/> goes to the host as an object reference (VT_DISPATCH or VT_UNKNOWN).</summary>
    public static bool IsObjectReference(object? value) => value is IAutomationObject || (value != null && IsScriptObject(value));

    private static bool IsScriptObject(object value) =>
        !value.GetType().IsValueType && value is not (string or Array or DBNull or Missing or IAutomationObject) && !IsUndefined(value);

    private static bool IsUndefined(object value) => JScriptValues.IsFromRuntime(value) && JScriptValues.IsUndefined(value);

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

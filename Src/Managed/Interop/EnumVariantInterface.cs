using Ambrel.Guard;

namespace Ambrel.Interop;

/// <summary>
/// Calls through the IEnumVARIANT vtable (Next, Skip, Reset and Clone follow IUnknown); like every
/// call into the host, none once the script's domain was interrupted.
/// </summary>
internal static unsafe class EnumVariantInterface
{
    public static readonly Guid Iid = new("00020404-0000-0000-C000-000000000046");

    /// <summary>Fetches one item; S_FALSE (1) when there is none left.</summary>
    public static int Next(IntPtr enumerator, NativeVariant* item, out uint fetched)
    {
        ScriptGuard.ThrowIfStopped();
        uint count = 0;
        var call = (delegate* unmanaged<IntPtr, uint, NativeVariant*, uint*, int>)UnknownInterface.Slot(enumerator, 3);
        int hr = call(enumerator, 1, item, &count);
        fetched = count;
        return hr;
    }

    public static int Reset(IntPtr enumerator)
    {
        ScriptGuard.ThrowIfStopped();
        return ((delegate* unmanaged<IntPtr, int>)UnknownInterface.Slot(enumerator, 5))(enumerator);
    }
}

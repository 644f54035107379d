namespace Ambrel.Interop;

/// <summary>Calls through the IUnknown vtable.</summary>
internal static unsafe class UnknownInterface
{
    public static readonly Guid IidUnknown = new("00000000-0000-0000-C000-000000000046");
    public static readonly Guid IidDispatch = new("00020400-0000-0000-C000-000000000046");

    public static int QueryInterface(IntPtr unknown, Guid iid, out IntPtr result)
    {
        IntPtr found = IntPtr.Zero;
        var call = (delegate* unmanaged<IntPtr, Guid*, IntPtr*, int>)Slot(unknown, 0);
        int hr = call(unknown, &iid, &found);
        result = hr >= 0 ? found : IntPtr.Zero;
        return hr;
    }

    public static uint AddRef(IntPtr unknown) => ((delegate* unmanaged<IntPtr, uint>)Slot(unknown, 1))(unknown);

    public static uint Release(IntPtr unknown) => ((delegate* unmanaged<IntPtr, uint>)Slot(unknown, 2))(unknown);

    /// <summary>The function in vtable slot <paramref name="index"/> of a COM-shaped object.</summary>
    public static void* Slot(IntPtr unknown, int index) => (*(void***)unknown)[index];
}

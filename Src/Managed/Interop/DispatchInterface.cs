using System.Runtime.InteropServices;
using Ambrel.Guard;

namespace Ambrel.Interop;

/// <summary>
/// Calls through the IDispatch vtable (slots 3 to 6 follow IUnknown). Script code whose domain was
/// interrupted calls the host no more: each call throws the interrupt instead.
/// </summary>
internal static unsafe class DispatchInterface
{
    public const int DispIdValue = 0;
    public const int DispIdUnknown = -1;
    public const int DispIdPropertyPut = -3;
    public const int DispIdNewEnum = -4;
    public const ushort Method = 1;
    public const ushort PropertyGet = 2;
    public const ushort PropertyPut = 4;
    public const ushort PropertyPutRef = 8;
    private const uint UserDefaultLocale = 0x0400;

    /// <summary>Resolves <paramref name="names"/> (a member, then its parameter names) to DISPIDs.</summary>
    public static int GetIDsOfNames(IntPtr dispatch, string[] names, int[] dispIds)
    {
        ScriptGuard.ThrowIfStopped();
        var copies = new IntPtr[names.Length];
        try
        {
            for (int index = 0; index < names.Length; index++)
                copies[index] = Marshal.StringToCoTaskMemUni(names[index]);
            Guid none = Guid.Empty;
            var call = (delegate* unmanaged<IntPtr, Guid*, char**, uint, uint, int*, int>)UnknownInterface.Slot(dispatch, 5);
            fixed (IntPtr* nameArray = copies)
            fixed (int* ids = dispIds)
                return call(dispatch, &none, (char**)nameArray, (uint)names.Length, UserDefaultLocale, ids);
        }
        finally
        {
            foreach (IntPtr copy in copies)
                Marshal.FreeCoTaskMem(copy);
        }
    }

    public static int Invoke(IntPtr dispatch, int dispId, ushort flags, DispParams* parameters,
        NativeVariant* result, ExcepInfo* exception, uint* argumentError)
    {
        ScriptGuard.ThrowIfStopped();
        Guid none = Guid.Empty;
        var call = (delegate* unmanaged<IntPtr, int, Guid*, uint, ushort, DispParams*, NativeVariant*, ExcepInfo*, uint*, int>)
            UnknownInterface.Slot(dispatch, 6);
        return call(dispatch, dispId, &none, UserDefaultLocale, flags, parameters, result, exception, argumentError);
    }
}

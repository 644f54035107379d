using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace Ambrel.Interop;

/// <summary>
/// The native IDispatch the host receives for a script object: a vtable of our entry points and a handle to the
/// <see cref="ScriptObjectBinding"/> that does the work. The block lives until the host's last Release, which
/// works in every state, also after the domain is gone; every other call fails cleanly once the binding is
/// disconnected. No exception leaves an entry point.
/// </summary>
internal static unsafe class CallableWrapper
{
    private const int NoInterface = unchecked((int)0x80004002);
    private const int InvalidPointer = unchecked((int)0x80004003);
    private const int NotImplemented = unchecked((int)0x80004001);
    private const int Unexpected = unchecked((int)0x8000FFFF);

    private static readonly IntPtr Vtable = CreateVtable();

    [StructLayout(LayoutKind.Sequential)]
    private struct Block
    {
        public IntPtr Vtable;
        public int References;
        public IntPtr Binding; // GCHandle of the ScriptObjectBinding
    }

    /// <summary>A new native object with one reference, the caller's.</summary>
    public static IntPtr Create(ScriptObjectBinding binding)
    {
        var block = (Block*)NativeMemory.AllocZeroed((nuint)sizeof(Block));
        block->Vtable = Vtable;
        block->References = 1;
        block->Binding = GCHandle.ToIntPtr(GCHandle.Alloc(binding));
        return (IntPtr)block;
    }

    /// <summary>Adds a reference unless the last one is already gone (a Release racing with a lookup).</summary>
    public static bool TryAddReference(IntPtr pointer)
    {
        ref int references = ref ((Block*)pointer)->References;
        for (int seen = Volatile.Read(ref references); seen > 0; seen = Volatile.Read(ref references))
        {
            if (Interlocked.CompareExchange(ref references, seen + 1, seen) == seen)
                return true;
        }
        return false;
    }

    /// <summary>Whether <paramref name="pointer"/> is one of ours: its vtable is this one.</summary>
    public static bool IsCallableWrapper(IntPtr pointer) => pointer != IntPtr.Zero && *(IntPtr*)pointer == Vtable;

    public static ScriptObjectBinding BindingOf(IntPtr pointer) =>
        (ScriptObjectBinding)GCHandle.FromIntPtr(((Block*)pointer)->Binding).Target!;

    private static IntPtr CreateVtable()
    {
        var table = (IntPtr*)NativeMemory.Alloc(7, (nuint)sizeof(IntPtr));
        table[0] = (IntPtr)(delegate* unmanaged<IntPtr, Guid*, IntPtr*, int>)&QueryInterface;
        table[1] = (IntPtr)(delegate* unmanaged<IntPtr, uint>)&AddRef;
        table[2] = (IntPtr)(delegate* unmanaged<IntPtr, uint>)&Release;
        table[3] = (IntPtr)(delegate* unmanaged<IntPtr, uint*, int>)&GetTypeInfoCount;
        table[4] = (IntPtr)(delegate* unmanaged<IntPtr, uint, uint, IntPtr*, int>)&GetTypeInfo;
        table[5] = (IntPtr)(delegate* unmanaged<IntPtr, Guid*, char**, uint, uint, int*, int>)&GetIDsOfNames;
        table[6] = (IntPtr)(delegate* unmanaged<IntPtr, int, Guid*, uint, ushort, DispParams*, NativeVariant*, ExcepInfo*, uint*, int>)&Invoke;
        return (IntPtr)table;
    }

    [UnmanagedCallersOnly]
    private static int QueryInterface(IntPtr self, Guid* iid, IntPtr* result)
    {
        if (result == null || iid == null)
            return InvalidPointer;
        *result = IntPtr.Zero;
        if (*iid != UnknownInterface.IidUnknown && *iid != UnknownInterface.IidDispatch)
            return NoInterface;
        Interlocked.Increment(ref ((Block*)self)->References);
        *result = self;
        return 0;
    }

    [UnmanagedCallersOnly]
    private static uint AddRef(IntPtr self) => (uint)Interlocked.Increment(ref ((Block*)self)->References);

    [UnmanagedCallersOnly]
    private static uint Release(IntPtr self)
    {
        var block = (Block*)self;
        int left = Interlocked.Decrement(ref block->References);
        if (left != 0)
            return (uint)Math.Max(left, 0);
        var handle = GCHandle.FromIntPtr(block->Binding);
        try
        {
            ((ScriptObjectBinding)handle.Target!).OnFinalRelease(self);
        }
        catch (Exception exception)
        {
            InternalFailure(exception);
        }
        handle.Free();
        NativeMemory.Free(block);
        return 0;
    }

    [UnmanagedCallersOnly]
    private static int GetTypeInfoCount(IntPtr self, uint* count)
    {
        if (count == null)
            return InvalidPointer;
        *count = 0;
        return 0;
    }

    [UnmanagedCallersOnly]
    private static int GetTypeInfo(IntPtr self, uint index, uint locale, IntPtr* info)
    {
        if (info != null)
            *info = IntPtr.Zero;
        return NotImplemented;
    }

    [UnmanagedCallersOnly]
    private static int GetIDsOfNames(IntPtr self, Guid* iid, char** names, uint count, uint locale, int* ids)
    {
        try
        {
            return BindingOf(self).GetIDsOfNames(names, count, ids);
        }
        catch (Exception exception)
        {
            return InternalFailure(exception);
        }
    }

    [UnmanagedCallersOnly]
    private static int Invoke(IntPtr self, int dispId, Guid* iid, uint locale, ushort flags, DispParams* parameters,
        NativeVariant* result, ExcepInfo* exception, uint* argumentError)
    {
        try
        {
            return BindingOf(self).Invoke(dispId, flags, parameters, result, exception, argumentError);
        }
        catch (Exception failure)
        {
            return InternalFailure(failure);
        }
    }

    // Only a fault of ours gets here: the binding turns every failure of the script into an HRESULT.
    [MethodImpl(MethodImplOptions.NoInlining)]
    private static int InternalFailure(Exception exception)
    {
        try
        {
            Native.NativeCallbacks.ReportWarning("A call of the host into a script object failed: " + exception);
        }
        catch
        {
            // Nothing may leave an entry point.
        }
        return Unexpected;
    }
}

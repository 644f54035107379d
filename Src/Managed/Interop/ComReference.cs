using System.Runtime.InteropServices;

namespace Ambrel.Interop;

/// <summary>The one host reference an automation object wrapper holds, released at most once.</summary>
internal sealed class ComReference
{
    private IntPtr pointer;

    public ComReference(ComObjectCache owner, IntPtr identity, IntPtr pointer, bool isDispatch)
    {
        Owner = owner;
        Identity = identity;
        this.pointer = pointer;
        IsDispatch = isDispatch;
    }

    public ComObjectCache Owner { get; }

    /// <summary>The object's IUnknown identity (the cache key); no reference is held on it unless it is <see cref="Pointer"/>.</summary>
    public IntPtr Identity { get; }

    public bool IsDispatch { get; }

    public bool IsReleased => Volatile.Read(ref pointer) == IntPtr.Zero;

    /// <summary>The referenced interface (IDispatch or IUnknown), without an added reference.</summary>
    public IntPtr Pointer
    {
        get
        {
            IntPtr current = Volatile.Read(ref pointer);
            return current != IntPtr.Zero
                ? current
                : throw new InvalidComObjectException("The automation object has been released and can no longer be used.");
        }
    }

    public void Release()
    {
        IntPtr released = Interlocked.Exchange(ref pointer, IntPtr.Zero);
        if (released != IntPtr.Zero)
            UnknownInterface.Release(released);
    }
}

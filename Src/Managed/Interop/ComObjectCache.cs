using System.Collections.Concurrent;

namespace Ambrel.Interop;

/// <summary>
/// The automation object wrappers of one script domain, one per host object identity. Each wrapper holds
/// one host reference until it is finally released, the cache is disposed, or it is garbage collected.
/// Finalizers never call the host: a collected wrapper's reference is queued and released on the domain's
/// thread by the next call into the cache (or by <see cref="Dispose"/>).
/// </summary>
public sealed class ComObjectCache : IDisposable
{
    private readonly object gate = new();
    private readonly Dictionary<IntPtr, Entry> entries = [];
    private readonly HashSet<ComReference> owned = [];
    private readonly ConcurrentQueue<ComReference> collected = new();
    private volatile bool disposed;

    /// <summary>
    /// The wrapper for <paramref name="unknown"/>: the live one of its identity, or a new one. A script object
    /// the host hands back is the object itself.
    /// </summary>
    public object? GetObjectForIUnknown(IntPtr unknown)
    {
        if (unknown == IntPtr.Zero)
            return null;
        if (CallableWrapper.IsCallableWrapper(unknown) && CallableWrapper.BindingOf(unknown).Target is { } scriptObject)
            return scriptObject;
        lock (gate)
        {
            ObjectDisposedException.ThrowIf(disposed, this);
            ReleaseCollected();
            IntPtr identity = QueryIdentity(unknown);
            if (entries.TryGetValue(identity, out Entry? entry))
            {
                if (entry.TryGetWrapper(out object? existing))
                {
                    UnknownInterface.Release(identity);
                    return existing;
                }
                entry.Reference.Release();
            }
            object wrapper = CreateWrapper(identity);
            entries[identity] = new Entry(((IAutomationObject)wrapper).Reference, new WeakReference<object>(wrapper));
            return wrapper;
        }
    }

    /// <summary>Releases the host reference of <paramref name="wrapper"/> now; later uses of it throw. Returns 0.</summary>
    public int FinalRelease(object wrapper)
    {
        ArgumentNullException.ThrowIfNull(wrapper);
        if (wrapper is not IAutomationObject automationObject)
            throw new ArgumentException($"{wrapper.GetType()} is not an automation object.", nameof(wrapper));
        ComReference reference = automationObject.Reference;
        lock (gate)
        {
            if (entries.TryGetValue(reference.Identity, out Entry? entry) && entry.Reference == reference)
                entries.Remove(reference.Identity);
            reference.Release();
            ReleaseCollected();
        }
        return 0;
    }

    /// <summary>Finally releases the wrapper of <paramref name="unknown"/>, creating it first if needed.</summary>
    public void FinalRelease(IntPtr unknown)
    {
        object? wrapper = GetObjectForIUnknown(unknown);
        if (wrapper != null)
            FinalRelease(wrapper);
    }

    /// <summary>Finally releases every wrapper still cached and every reference still owned.</summary>
    public void Dispose()
    {
        lock (gate)
        {
            if (disposed)
                return;
            disposed = true;
            foreach (Entry entry in entries.Values)
                entry.Reference.Release();
            entries.Clear();
            foreach (ComReference reference in owned)
                reference.Release();
            owned.Clear();
            ReleaseCollected();
        }
    }

    /// <summary>
    /// Takes over the caller's reference on an interface no wrapper stands for (an enumerator's). It is released by
    /// <see cref="Release(ComReference)"/>, on collection as a wrapper's is, or at the latest with the cache.
    /// </summary>
    internal ComReference Own(IntPtr pointer)
    {
        var reference = new ComReference(this, pointer, pointer, isDispatch: false);
        lock (gate)
        {
            if (!disposed)
            {
                owned.Add(reference);
                return reference;
            }
        }
        reference.Release();
        throw new ObjectDisposedException(nameof(ComObjectCache));
    }

    internal void Release(ComReference reference)
    {
        lock (gate)
        {
            owned.Remove(reference);
            reference.Release();
            ReleaseCollected();
        }
    }

    /// <summary>Called from a wrapper's finalizer.</summary>
    internal void OnWrapperCollected(ComReference reference)
    {
        if (!disposed)
            collected.Enqueue(reference);
    }

    private void ReleaseCollected()
    {
        while (collected.TryDequeue(out ComReference? reference))
        {
            if (entries.TryGetValue(reference.Identity, out Entry? entry) && entry.Reference == reference)
                entries.Remove(reference.Identity);
            owned.Remove(reference);
            reference.Release();
        }
    }

    private static IntPtr QueryIdentity(IntPtr unknown)
    {
        int hr = UnknownInterface.QueryInterface(unknown, UnknownInterface.IidUnknown, out IntPtr identity);
        if (hr < 0 || identity == IntPtr.Zero)
            throw new System.Runtime.InteropServices.COMException(
                $"The host object did not answer QueryInterface for IUnknown: 0x{hr:X8}.", hr);
        return identity;
    }

    /// <summary>Wraps <paramref name="identity"/>, taking over the reference the caller holds on it.</summary>
    private object CreateWrapper(IntPtr identity)
    {
        if (UnknownInterface.QueryInterface(identity, UnknownInterface.IidDispatch, out IntPtr dispatch) >= 0 && dispatch != IntPtr.Zero)
        {
            UnknownInterface.Release(identity);
            return new DispatchObject(new ComReference(this, identity, dispatch, isDispatch: true));
        }
        if (UnknownInterface.QueryInterface(identity, EnumVariantInterface.Iid, out IntPtr enumerator) >= 0 && enumerator != IntPtr.Zero)
        {
            UnknownInterface.Release(identity);
            return new AutomationEnumerator(new ComReference(this, identity, enumerator, isDispatch: false));
        }
        return new UnknownObject(new ComReference(this, identity, identity, isDispatch: false));
    }

    private sealed record Entry(ComReference Reference, WeakReference<object> Wrapper)
    {
        public bool TryGetWrapper(out object? wrapper)
        {
            wrapper = null;
            return !Reference.IsReleased && Wrapper.TryGetTarget(out wrapper);
        }
    }
}

namespace Ambrel.Interop;

/// <summary>Wraps a host object that does not answer for IDispatch; it can only be passed back to the host.</summary>
public sealed class UnknownObject : IAutomationObject
{
    private readonly ComReference reference;

    internal UnknownObject(ComReference reference) => this.reference = reference;

    /// <summary>Hands the reference to the cache for release on the domain's thread; never calls the host here.</summary>
    ~UnknownObject() => reference.Owner.OnWrapperCollected(reference);

    /// <summary>The IUnknown pointer, without an added reference.</summary>
    public IntPtr Pointer => reference.Pointer;

    ComReference IAutomationObject.Reference => reference;
}

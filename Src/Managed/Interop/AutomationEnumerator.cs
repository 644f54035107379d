using System.Collections;

namespace Ambrel.Interop;

/// <summary>
/// The items of an automation collection, fetched one at a time from its IEnumVARIANT: what a collection's foreach
/// uses, and what a script gets for an enumerator the host returns (from an explicit <c>_NewEnum()</c>). Disposing
/// releases the enumerator; a collected one is released on the domain's thread, as a wrapper is; the domain's
/// unloading releases it at the latest.
/// </summary>
public sealed unsafe class AutomationEnumerator : IEnumerator, IEnumerable, IDisposable, IAutomationObject
{
    private readonly ComReference enumerator;
    private object? current;

    internal AutomationEnumerator(ComReference enumerator) => this.enumerator = enumerator;

    ComReference IAutomationObject.Reference => enumerator;

    /// <summary>Itself: <c>foreach</c> over an enumerator goes on from where it is.</summary>
    public IEnumerator GetEnumerator() => this;

    ~AutomationEnumerator() => enumerator.Owner.OnWrapperCollected(enumerator);

    public object? Current => current;

    public bool MoveNext()
    {
        NativeVariant item = default;
        int hr = EnumVariantInterface.Next(enumerator.Pointer, &item, out uint fetched);
        if (hr < 0)
            throw new DispatchFailure(hr).ToException("_NewEnum");
        try
        {
            bool fetchedOne = hr == 0 && fetched == 1;
            current = fetchedOne ? VariantConverter.ToObject(&item, enumerator.Owner) : null;
            return fetchedOne;
        }
        finally
        {
            VariantWriter.Clear(&item);
            GC.KeepAlive(this);
        }
    }

    public void Reset()
    {
        int hr = EnumVariantInterface.Reset(enumerator.Pointer);
        GC.KeepAlive(this);
        if (hr < 0)
            throw new DispatchFailure(hr).ToException("_NewEnum");
        current = null;
    }

    public void Dispose()
    {
        enumerator.Owner.Release(enumerator);
        GC.SuppressFinalize(this);
    }
}

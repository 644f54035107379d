/*
 * Serves a fixed list of VARIANTs to COM callers through IEnumVARIANT. An enumerator and its
 * clones share one constant list but keep separate positions, so advancing one leaves the others
 * where they are. Callers receive copies of the items, and the object deletes itself when its last
 * reference is released.
 */
#include <Automation/VariantEnumerator.h>

#include <new>
#include <utility>

CComPtr<IEnumVARIANT> CVariantEnumerator::Create(std::vector<CComVariant> items)
{
    CComPtr<IEnumVARIANT> enumerator;
    // Attach adds no reference; the smart pointer takes over the one the new object starts with.
    enumerator.Attach(new CVariantEnumerator(std::move(items)));
    return enumerator;
}

CVariantEnumerator::CVariantEnumerator(std::vector<CComVariant> items)
    : items(std::make_shared<const std::vector<CComVariant>>(std::move(items)))
{
}

CVariantEnumerator::CVariantEnumerator(std::shared_ptr<const std::vector<CComVariant>> items, size_t position)
    : items(std::move(items))
    , position(position)
{
}

CVariantEnumerator::~CVariantEnumerator() = default;

HRESULT CVariantEnumerator::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr) {
        return E_POINTER;
    }
    if (riid == IID_IUnknown || riid == IID_IEnumVARIANT) {
        *ppv = static_cast<IEnumVARIANT*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG CVariantEnumerator::AddRef()
{
    return references.fetch_add(1, std::memory_order_relaxed) + 1;
}

ULONG CVariantEnumerator::Release()
{
    // Kept in a local because no member may be read after the delete.
    const ULONG remaining = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (remaining == 0) {
        delete this;
    }
    return remaining;
}

HRESULT CVariantEnumerator::Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched)
{
    if (pCeltFetched != nullptr) {
        *pCeltFetched = 0;
    }
    if (celt > 0 && rgVar == nullptr) {
        return E_POINTER;
    }
    ULONG fetched = 0;
    for (; fetched < celt && position < items->size(); ++fetched, ++position) {
        // VariantCopy clears its destination first, so an uninitialised caller slot must become
        // VT_EMPTY.
        VariantInit(&rgVar[fetched]);
        const HRESULT hr = VariantCopy(&rgVar[fetched], &(*items)[position]);
        if (FAILED(hr)) {
            for (ULONG i = 0; i < fetched; ++i) {
                VariantClear(&rgVar[i]);
            }
            // Undoes the partial advance: starting at 3 and failing on the third item, position
            // goes from 5 back to 3.
            position -= fetched;
            return hr;
        }
    }
    if (pCeltFetched != nullptr) {
        *pCeltFetched = fetched;
    }
    return fetched == celt ? S_OK : S_FALSE;
}

HRESULT CVariantEnumerator::Skip(ULONG celt)
{
    const size_t left = items->size() - position;
    // Stops at the end: with 5 items and position 3, Skip(4) moves to 5 and gives S_FALSE.
    position += celt < left ? celt : left;
    return celt <= left ? S_OK : S_FALSE;
}

HRESULT CVariantEnumerator::Reset()
{
    position = 0;
    return S_OK;
}

HRESULT CVariantEnumerator::Clone(IEnumVARIANT** ppEnum)
{
    if (ppEnum == nullptr) {
        return E_POINTER;
    }
    *ppEnum = new (std::nothrow) CVariantEnumerator(items, position);
    return *ppEnum != nullptr ? S_OK : E_OUTOFMEMORY;
}

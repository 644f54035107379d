/*
 * Wraps a VARIANT so that construction, copying, moving and destruction manage what it owns
 * through VariantInit, VariantCopy and VariantClear. Constructors and assignments have no result
 * code, so a failure there becomes a VT_ERROR value holding the HRESULT, while Clear, Copy, Attach
 * and Detach return it. Typed assignments build a temporary and move it in, and moves go through
 * takeValueOf, which leaves the source VT_EMPTY so that one owner remains.
 */
#include <Automation/Bstr.h>
#include <Automation/ComVariant.h>
#include <Automation/Dispatch.h>
#include <Automation/Unknown.h>

#include <cstring>
#include <utility>

namespace {

// Overwrites the tag and value without freeing anything, so `v` must own nothing when this is
// called.
void setError(VARIANT& v, HRESULT hr)
{
    v.vt = VT_ERROR;
    v.scode = hr;
}

} // namespace

CComVariant::CComVariant() noexcept
{
    VariantInit(this);
}

CComVariant::CComVariant(const CComVariant& other)
    : CComVariant(static_cast<const VARIANT&>(other))
{
}

CComVariant::CComVariant(CComVariant&& other) noexcept
{
    takeValueOf(other);
}

CComVariant::CComVariant(const VARIANT& other)
{
    // VariantCopy clears its destination first, so the raw storage needs a valid type before the
    // call.
    VariantInit(this);
    const HRESULT hr = VariantCopy(this, &other);
    if (FAILED(hr)) {
        setError(*this, hr);
    }
}

CComVariant::CComVariant(bool value) noexcept
{
    vt = VT_BOOL;
    boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

CComVariant::CComVariant(int32_t value, VARTYPE type) noexcept
{
    if (type == VT_I4 || type == VT_INT || type == VT_ERROR) {
        vt = type;
        lVal = value;
    } else {
        setError(*this, E_INVALIDARG);
    }
}

CComVariant::CComVariant(uint32_t value) noexcept
{
    vt = VT_UI4;
    ulVal = value;
}

CComVariant::CComVariant(int64_t value) noexcept
{
    vt = VT_I8;
    llVal = value;
}

CComVariant::CComVariant(long long value) noexcept
    : CComVariant(static_cast<int64_t>(value))
{
}

CComVariant::CComVariant(uint64_t value) noexcept
{
    vt = VT_UI8;
    ullVal = value;
}

CComVariant::CComVariant(unsigned long long value) noexcept
    : CComVariant(static_cast<uint64_t>(value))
{
}

CComVariant::CComVariant(double value) noexcept
{
    vt = VT_R8;
    dblVal = value;
}

CComVariant::CComVariant(float value) noexcept
{
    vt = VT_R4;
    fltVal = value;
}

CComVariant::CComVariant(const char16_t* text)
{
    vt = VT_BSTR;
    bstrVal = SysAllocString(text);
    // Null text is not an error: it gives a VT_BSTR holding a null string.
    if (text != nullptr && bstrVal == nullptr) {
        setError(*this, E_OUTOFMEMORY);
    }
}

CComVariant::CComVariant(IDispatch* value) noexcept
{
    vt = VT_DISPATCH;
    pdispVal = value;
    if (value != nullptr) {
        value->AddRef();
    }
}

CComVariant::CComVariant(IUnknown* value) noexcept
{
    vt = VT_UNKNOWN;
    punkVal = value;
    if (value != nullptr) {
        value->AddRef();
    }
}

CComVariant::~CComVariant()
{
    VariantClear(this);
}

CComVariant& CComVariant::operator=(const CComVariant& other)
{
    return *this = static_cast<const VARIANT&>(other);
}

CComVariant& CComVariant::operator=(CComVariant&& other) noexcept
{
    // Clearing first on a self-move would free the value about to be taken.
    if (this != &other) {
        VariantClear(this);
        takeValueOf(other);
    }
    return *this;
}

CComVariant& CComVariant::operator=(const VARIANT& other)
{
    const HRESULT hr = Copy(&other);
    if (FAILED(hr)) {
        // A failed copy can leave the old value in place, and it must be freed before the error
        // overwrites it.
        VariantClear(this);
        setError(*this, hr);
    }
    return *this;
}

CComVariant& CComVariant::operator=(bool value)
{
    return *this = CComVariant(value);
}

CComVariant& CComVariant::operator=(int32_t value)
{
    return *this = CComVariant(value);
}

CComVariant& CComVariant::operator=(int64_t value)
{
    return *this = CComVariant(value);
}

CComVariant& CComVariant::operator=(double value)
{
    return *this = CComVariant(value);
}

CComVariant& CComVariant::operator=(float value)
{
    return *this = CComVariant(value);
}

CComVariant& CComVariant::operator=(const char16_t* text)
{
    // The temporary copies the text before the old value is freed, so `text` may point into the
    // BSTR held here.
    return *this = CComVariant(text);
}

CComVariant& CComVariant::operator=(IDispatch* value)
{
    // The temporary's AddRef comes before the old value's Release, so assigning the pointer
    // already held keeps the object alive.
    return *this = CComVariant(value);
}

CComVariant& CComVariant::operator=(IUnknown* value)
{
    return *this = CComVariant(value);
}

HRESULT CComVariant::Clear()
{
    return VariantClear(this);
}

HRESULT CComVariant::Copy(const VARIANT* src)
{
    return VariantCopy(this, src);
}

HRESULT CComVariant::Attach(VARIANT* src)
{
    if (src == nullptr) {
        return E_INVALIDARG;
    }
    if (src == this) {
        return S_OK;
    }
    // If the current value cannot be cleared, such as a locked array, `src` keeps its value.
    const HRESULT hr = Clear();
    if (SUCCEEDED(hr)) {
        takeValueOf(*src);
    }
    return hr;
}

HRESULT CComVariant::Detach(VARIANT* dest)
{
    if (dest == nullptr) {
        return E_INVALIDARG;
    }
    if (dest == this) {
        return S_OK;
    }
    // `dest` must already be initialised, because its old value is freed here.
    const HRESULT hr = VariantClear(dest);
    if (SUCCEEDED(hr)) {
        std::memcpy(dest, static_cast<VARIANT*>(this), sizeof(VARIANT));
        vt = VT_EMPTY;
    }
    return hr;
}

void CComVariant::takeValueOf(VARIANT& src) noexcept
{
    std::memcpy(static_cast<VARIANT*>(this), &src, sizeof(VARIANT));
    // Retagging is enough to give up ownership, since VariantClear decides what to free from `vt`.
    src.vt = VT_EMPTY;
}

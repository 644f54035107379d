/*
 * Gives a VARIANT value semantics: a constructor writes a type tag with the matching union field,
 * and the destructor hands both to VariantClear, which frees or releases what the tag says is
 * owned. Constructors and assignments have no way to return an HRESULT, so they keep a failure in
 * the object itself as VT_ERROR with the code in scode. Moves, Attach and Detach copy the raw
 * bytes and mark the source VT_EMPTY, which leaves exactly one owner.
 */
#include <Automation/Bstr.h>
#include <Automation/ComVariant.h>
#include <Automation/Dispatch.h>
#include <Automation/SafeArray.h>
#include <Automation/Unknown.h>

#include <Kovra/UnicodeString.h>

#include <cstring>
#include <utility>

namespace {

// Overwrites the tag without clearing, so `v` must own nothing when this is called.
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
    // No VariantInit is needed first, because the copy overwrites the whole VARIANT.
    takeValueOf(other);
}

CComVariant::CComVariant(const VARIANT& other)
{
    // VariantCopy clears its destination first, so the tag has to be valid before the call.
    VariantInit(this);
    const HRESULT hr = VariantCopy(this, &other);
    if (FAILED(hr)) {
        setError(*this, hr);
    }
}

CComVariant::CComVariant(bool value) noexcept
{
    vt = VT_BOOL;
    // VARIANT_TRUE is -1, not 1, so the bool cannot be stored as it is.
    boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

CComVariant::CComVariant(char value) noexcept
{
    vt = VT_I1;
    cVal = value;
}

CComVariant::CComVariant(signed char value) noexcept
    : CComVariant(static_cast<char>(value))
{
}

CComVariant::CComVariant(unsigned char value) noexcept
{
    vt = VT_UI1;
    bVal = value;
}

CComVariant::CComVariant(short value) noexcept
{
    vt = VT_I2;
    iVal = value;
}

CComVariant::CComVariant(unsigned short value) noexcept
{
    vt = VT_UI2;
    uiVal = value;
}

CComVariant::CComVariant(int32_t value, VARTYPE type) noexcept
{
    // VT_ERROR is accepted because scode shares its storage with lVal; an omitted argument is
    // built this way from DISP_E_PARAMNOTFOUND.
    if (type == VT_I4 || type == VT_INT || type == VT_ERROR) {
        vt = type;
        lVal = value;
    } else {
        setError(*this, E_INVALIDARG);
    }
}

CComVariant::CComVariant(uint32_t value, VARTYPE type) noexcept
{
    if (type == VT_UI4 || type == VT_UINT) {
        vt = type;
        ulVal = value;
    } else {
        setError(*this, E_INVALIDARG);
    }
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

CComVariant::CComVariant(double value, VARTYPE type) noexcept
{
    if (type == VT_R8 || type == VT_DATE) {
        vt = type;
        dblVal = value;
    } else {
        setError(*this, E_INVALIDARG);
    }
}

CComVariant::CComVariant(float value) noexcept
{
    vt = VT_R4;
    fltVal = value;
}

CComVariant::CComVariant(const CY& value) noexcept
{
    vt = VT_CY;
    cyVal = value;
}

CComVariant::CComVariant(const DECIMAL& value) noexcept
{
    // decVal overlays vt.
    decVal = value;
    // Must follow the copy, which has just replaced the tag with the first word of the DECIMAL.
    vt = VT_DECIMAL;
}

CComVariant::CComVariant(const char16_t* text)
{
    vt = VT_BSTR;
    bstrVal = SysAllocString(text);
    // A null BSTR is a valid empty string, so null counts as a failure only when there was text to
    // copy.
    if (text != nullptr && bstrVal == nullptr) {
        setError(*this, E_OUTOFMEMORY);
    }
}

CComVariant::CComVariant(const char* text)
{
    vt = VT_BSTR;
    // Null before the conversion, so that an exception and a failed allocation both end in the
    // same check below.
    bstrVal = nullptr;
    if (text == nullptr) {
        return;
    }
    try {
        const Kovra::CUnicodeString converted = Kovra::CUnicodeString::FromUtf8(text);
        bstrVal = SysAllocStringLen(converted.Ptr(), static_cast<UINT>(converted.Length()));
    } catch (...) {
    }
    if (bstrVal == nullptr) {
        setError(*this, E_OUTOFMEMORY);
    }
}

CComVariant::CComVariant(IDispatch* value) noexcept
{
    vt = VT_DISPATCH;
    pdispVal = value;
    // The variant holds its own reference, which VariantClear releases.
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

CComVariant::CComVariant(const SAFEARRAY* value)
{
    VariantInit(this);
    if (value == nullptr) {
        return;
    }
    SAFEARRAY* source = const_cast<SAFEARRAY*>(value);
    VARTYPE elementType;
    HRESULT hr = SafeArrayGetVartype(source, &elementType);
    SAFEARRAY* copy = nullptr;
    // The object stays VT_EMPTY until both calls have succeeded. The tag then combines the two
    // parts: an array of VT_I4 (3) becomes 0x2003.
    if (SUCCEEDED(hr)) {
        hr = SafeArrayCopy(source, &copy);
    }
    if (FAILED(hr)) {
        setError(*this, hr);
        return;
    }
    vt = static_cast<VARTYPE>(VT_ARRAY | elementType);
    parray = copy;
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
    // Without this test a self-move would clear the value and then take over the emptied object.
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
        // Releases whatever the failed copy left here, since setError would only overwrite it.
        VariantClear(this);
        setError(*this, hr);
    }
    return *this;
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
    // Clearing can fail, for example on a locked array; `src` then keeps its value and its
    // ownership.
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
    // `dest` must be an initialized VARIANT, because its old value is released here. On failure
    // this object keeps its own value.
    const HRESULT hr = VariantClear(dest);
    if (SUCCEEDED(hr)) {
        std::memcpy(dest, static_cast<VARIANT*>(this), sizeof(VARIANT));
        vt = VT_EMPTY;
    }
    return hr;
}

HRESULT CComVariant::ChangeType(VARTYPE type, const VARIANT* src)
{
    // With no source the value is converted in place; VariantChangeType allows source and
    // destination to be the same.
    return VariantChangeType(this, src != nullptr ? src : this, 0, type);
}

// Does not release the old value of this object: callers clear it first or, in the move
// constructor, have none.
void CComVariant::takeValueOf(VARIANT& src) noexcept
{
    std::memcpy(static_cast<VARIANT*>(this), &src, sizeof(VARIANT));
    src.vt = VT_EMPTY;
}

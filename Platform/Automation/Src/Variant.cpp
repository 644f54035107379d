/*
 * Implements the lifetime of variants: each entry point validates the type tag, then frees or
 * duplicates what the tag says is owned. VariantCopy builds a complete copy in a local before
 * clearing the destination, and VariantCopyInd resolves one reference and hands the result to
 * VariantCopy. References are never owned, so clearing or copying one leaves its target alone.
 */
#include "VarTypes.h"

#include <Automation/Bstr.h>
#include <Automation/Dispatch.h>
#include <Automation/SafeArray.h>
#include <Automation/Unknown.h>
#include <Automation/Variant.h>

#include <cstring>

namespace {

// Frees what a variant (not VT_BYREF) owns.
HRESULT freeValue(VARIANT& v)
{
    // The array flag is tested first because `vt` also carries the element type, so VT_ARRAY |
    // VT_BSTR would match no case below. A locked array's error passes to the caller.
    if ((v.vt & VT_ARRAY) != 0) {
        return SafeArrayDestroy(v.parray);
    }
    switch (v.vt) {
    case VT_BSTR:
        SysFreeString(v.bstrVal);
        break;
    case VT_UNKNOWN:
        if (v.punkVal != nullptr) {
            v.punkVal->Release();
        }
        break;
    case VT_DISPATCH:
        if (v.pdispVal != nullptr) {
            v.pdispVal->Release();
        }
        break;
    default:
        break;
    }
    return S_OK;
}

// Copies a valid variant into an uninitialised one; on failure `dest` is VT_EMPTY.
HRESULT copyValue(VARIANT& dest, const VARIANT& src)
{
    // The bitwise copy settles plain values and references; the code below then gives `dest` its
    // own string, array or interface reference.
    std::memcpy(&dest, &src, sizeof(VARIANT));
    if ((src.vt & VT_BYREF) != 0) {
        return S_OK;
    }
    if ((src.vt & VT_ARRAY) != 0) {
        const HRESULT hr = SafeArrayCopy(src.parray, &dest.parray);
        if (FAILED(hr)) {
            dest.vt = VT_EMPTY;
        }
        return hr;
    }
    switch (src.vt) {
    case VT_BSTR:
        if (src.bstrVal != nullptr) {
            dest.bstrVal
                = SysAllocStringByteLen(reinterpret_cast<const char*>(src.bstrVal), SysStringByteLen(src.bstrVal));
            if (dest.bstrVal == nullptr) {
                // Resetting the tag keeps the caller from seeing a string type without a string.
                dest.vt = VT_EMPTY;
                return E_OUTOFMEMORY;
            }
        }
        break;
    case VT_UNKNOWN:
        if (src.punkVal != nullptr) {
            src.punkVal->AddRef();
        }
        break;
    case VT_DISPATCH:
        if (src.pdispVal != nullptr) {
            src.pdispVal->AddRef();
        }
        break;
    default:
        break;
    }
    return S_OK;
}

// A shallow view of the value a VT_BYREF variant (not VT_VARIANT) refers to.
VARIANT referencedValue(const VARIANT& src)
{
    VARIANT value;
    std::memset(&value, 0, sizeof(value));
    const VARTYPE target = src.vt & ~VT_BYREF;
    if (target == VT_DECIMAL) {
        value.decVal = *src.pdecVal;
    } else if ((target & VT_ARRAY) != 0) {
        value.parray = *src.pparray;
    } else {
        // Only the target's own size is read, such as 2 bytes for VT_I2, and the rest of the value
        // stays zero.
        std::memcpy(&value.llVal, src.byref, ElementSizeOf(target));
    }
    // The tag must be set last, because `decVal` overlaps it at offset 0 and the decimal
    // assignment would overwrite it.
    value.vt = target;
    return value;
}

} // namespace

void VariantInit(VARIANT* v)
{
    if (v != nullptr) {
        v->vt = VT_EMPTY;
    }
}

HRESULT VariantClear(VARIANT* v)
{
    if (v == nullptr) {
        return E_INVALIDARG;
    }
    if (!IsValidVariantType(v->vt)) {
        return DISP_E_BADVARTYPE;
    }
    if ((v->vt & VT_BYREF) == 0) {
        // On failure the tag is kept, so the variant still owns its array and can be cleared
        // later.
        const HRESULT hr = freeValue(*v);
        if (FAILED(hr)) {
            return hr;
        }
    }
    v->vt = VT_EMPTY;
    return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src)
{
    if (dest == nullptr || src == nullptr) {
        return E_INVALIDARG;
    }
    if (!IsValidVariantType(src->vt)) {
        return DISP_E_BADVARTYPE;
    }
    if (dest == src) {
        return S_OK;
    }
    // Copy first: `src` may live inside what `dest` owns.
    VARIANT copy;
    HRESULT hr = copyValue(copy, *src);
    if (FAILED(hr)) {
        return hr;
    }
    hr = VariantClear(dest);
    if (FAILED(hr)) {
        // The destination kept its value, so the finished copy has no owner and must be released
        // here.
        VariantClear(&copy);
        return hr;
    }
    // Ownership passes to `dest` with the bytes, so `copy` is not cleared.
    std::memcpy(dest, &copy, sizeof(VARIANT));
    return S_OK;
}

HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* src)
{
    if (dest == nullptr || src == nullptr) {
        return E_INVALIDARG;
    }
    if (!IsValidVariantType(src->vt)) {
        return DISP_E_BADVARTYPE;
    }
    if ((src->vt & VT_BYREF) == 0) {
        return VariantCopy(dest, src);
    }
    if (src->byref == nullptr) {
        return E_INVALIDARG;
    }
    if (src->vt == (VT_VARIANT | VT_BYREF)) {
        // A reference to a variant that is itself a reference to a variant is refused rather than
        // followed.
        if (src->pvarVal->vt == (VT_VARIANT | VT_BYREF)) {
            return E_INVALIDARG;
        }
        return VariantCopy(dest, src->pvarVal);
    }
    // The view borrows what the referenced location owns, so it is never cleared; VariantCopy
    // makes the independent copy.
    const VARIANT value = referencedValue(*src);
    return VariantCopy(dest, &value);
}

/*
 * Creates, copies, resizes and destroys SAFEARRAYs and gives access to their elements. An array is
 * two allocations: a block with a hidden prefix, the descriptor and its bounds, and a separate
 * data buffer. The feature flags set at creation decide how each element is copied and freed, so
 * the element helpers and the public functions must agree on them. Bounds are kept in the reverse
 * of the caller's order. The lock count guards the data pointer: while it is above zero,
 * destroying and resizing are refused.
 */
#include "VarTypes.h"

#include <Automation/Bstr.h>
#include <Automation/SafeArray.h>
#include <Automation/Unknown.h>

#include <cstdlib>
#include <cstring>

namespace {

// The descriptor block: 16 bytes (the VARTYPE at the last 4 of them), then the SAFEARRAY.
constexpr size_t prefixSize = 16;
constexpr ULONG maxLocks = 0xFFFF;
// Arrays whose descriptor or data someone else owns: destroying one clears its elements only.
constexpr USHORT notOwned = FADF_AUTO | FADF_STATIC | FADF_EMBEDDED;

enum class TElementKind { Plain, Bstr, Variant, Interface };

// SAFEARRAY already holds one bound, so three dimensions add two. Zero dimensions would wrap
// around; callers refuse them first.
size_t descriptorBlockSize(UINT cDims)
{
    return prefixSize + sizeof(SAFEARRAY) + (cDims - 1) * sizeof(SAFEARRAYBOUND);
}

char* blockOf(SAFEARRAY* psa)
{
    return reinterpret_cast<char*>(psa) - prefixSize;
}

// These flags are what kindOf reads later, so a type left to the default case is copied and freed
// as plain bytes.
USHORT featuresOf(VARTYPE vt)
{
    switch (vt) {
    case VT_BSTR:
        return FADF_HAVEVARTYPE | FADF_BSTR;
    case VT_UNKNOWN:
        return FADF_HAVEVARTYPE | FADF_UNKNOWN;
    case VT_DISPATCH:
        return FADF_HAVEVARTYPE | FADF_DISPATCH;
    case VT_VARIANT:
        return FADF_HAVEVARTYPE | FADF_VARIANT;
    default:
        return FADF_HAVEVARTYPE;
    }
}

// Reads the flags rather than the stored type, so it also works for descriptors without
// FADF_HAVEVARTYPE.
TElementKind kindOf(const SAFEARRAY* psa)
{
    if ((psa->fFeatures & FADF_BSTR) != 0) {
        return TElementKind::Bstr;
    }
    if ((psa->fFeatures & FADF_VARIANT) != 0) {
        return TElementKind::Variant;
    }
    if ((psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) != 0) {
        return TElementKind::Interface;
    }
    return TElementKind::Plain;
}

// The number of elements; false for a descriptor without dimensions or one whose data cannot
// fit in memory.
bool elementCount(const SAFEARRAY* psa, size_t& count)
{
    count = 0;
    if (psa->cDims == 0) {
        return false;
    }
    count = 1;
    for (USHORT i = 0; i < psa->cDims; i++) {
        if (__builtin_mul_overflow(count, psa->rgsabound[i].cElements, &count)) {
            return false;
        }
    }
    size_t bytes;
    // The product itself is not used; only whether count times element size fits size_t matters,
    // so later multiplications need no check.
    return !__builtin_mul_overflow(count, psa->cbElements, &bytes);
}

// Allocates the data of a descriptor whose bounds and element size are set.
bool allocateData(SAFEARRAY* psa)
{
    size_t count;
    if (!elementCount(psa, count)) {
        return false;
    }
    // Zeroed memory is a valid start for each kind: null BSTRs, null interfaces and VT_EMPTY
    // variants free as nothing. An array of no elements keeps a null pointer and counts as
    // success.
    psa->pvData = count > 0 ? std::calloc(count, psa->cbElements) : nullptr;
    return count == 0 || psa->pvData != nullptr;
}

void* elementAt(const SAFEARRAY* psa, size_t index)
{
    return static_cast<char*>(psa->pvData) + index * psa->cbElements;
}

// Copies the element at `src` into the uninitialised storage `dest`: BSTRs and variants deeply,
// interfaces AddRef'd.
HRESULT copyElement(TElementKind kind, ULONG size, void* dest, const void* src)
{
    switch (kind) {
    case TElementKind::Bstr: {
        const BSTR text = *static_cast<const BSTR*>(src);
        BSTR copy = nullptr;
        if (text != nullptr) {
            // Copying by byte length keeps embedded zeros and odd lengths. A null BSTR stays null.
            copy = SysAllocStringByteLen(reinterpret_cast<const char*>(text), SysStringByteLen(text));
            if (copy == nullptr) {
                return E_OUTOFMEMORY;
            }
        }
        std::memcpy(dest, &copy, sizeof(copy));
        return S_OK;
    }
    case TElementKind::Variant:
        // VariantCopy clears its destination first, so the uninitialised storage must become
        // VT_EMPTY before it.
        VariantInit(static_cast<VARIANT*>(dest));
        return VariantCopy(static_cast<VARIANT*>(dest), static_cast<const VARIANT*>(src));
    case TElementKind::Interface: {
        IUnknown* object = *static_cast<IUnknown* const*>(src);
        if (object != nullptr) {
            object->AddRef();
        }
        std::memcpy(dest, &object, sizeof(object));
        return S_OK;
    }
    case TElementKind::Plain:
        std::memcpy(dest, src, size);
        return S_OK;
    }
    return E_UNEXPECTED;
}

void freeElement(TElementKind kind, void* element)
{
    switch (kind) {
    case TElementKind::Bstr:
        SysFreeString(*static_cast<BSTR*>(element));
        break;
    case TElementKind::Variant:
        VariantClear(static_cast<VARIANT*>(element));
        break;
    case TElementKind::Interface:
        if (IUnknown* object = *static_cast<IUnknown**>(element)) {
            object->Release();
        }
        break;
    case TElementKind::Plain:
        break;
    }
}

void freeElements(SAFEARRAY* psa)
{
    const TElementKind kind = kindOf(psa);
    size_t count;
    if (kind == TElementKind::Plain || psa->pvData == nullptr || !elementCount(psa, count)) {
        return;
    }
    for (size_t i = 0; i < count; i++) {
        freeElement(kind, elementAt(psa, i));
    }
}

} // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* bounds)
{
    const ULONG elementSize = ElementSizeOf(vt);
    if (elementSize == 0 || cDims == 0 || cDims > 0xFFFF || bounds == nullptr) {
        return nullptr;
    }
    char* block = static_cast<char*>(std::calloc(1, descriptorBlockSize(cDims)));
    if (block == nullptr) {
        return nullptr;
    }
    // The type takes bytes 12 to 15 of the block, just before the descriptor, where
    // SafeArrayGetVartype reads it back.
    const uint32_t storedType = vt;
    std::memcpy(block + prefixSize - sizeof(storedType), &storedType, sizeof(storedType));
    SAFEARRAY* psa = reinterpret_cast<SAFEARRAY*>(block + prefixSize);
    psa->cDims = static_cast<USHORT>(cDims);
    psa->fFeatures = featuresOf(vt);
    psa->cbElements = elementSize;
    for (UINT i = 0; i < cDims; i++) {
        // The caller lists the left-most dimension first, the descriptor stores it last: for
        // bounds of 3 and 4 elements, rgsabound[1] gets 3 and rgsabound[0] gets 4.
        psa->rgsabound[cDims - 1 - i] = bounds[i];
    }
    if (!allocateData(psa)) {
        std::free(block);
        return nullptr;
    }
    return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements)
{
    SAFEARRAYBOUND bound { cElements, lLbound };
    return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa)
{
    if (psa == nullptr) {
        return S_OK;
    }
    if (psa->cLocks > 0) {
        return DISP_E_ARRAYISLOCKED;
    }
    // Records need their IRecordInfo, which this layer does not keep.
    if ((psa->fFeatures & FADF_RECORD) != 0) {
        return E_INVALIDARG;
    }
    freeElements(psa);
    if ((psa->fFeatures & notOwned) != 0) {
        return S_OK;
    }
    // The data pointer lives inside the block, so the data is freed before it.
    std::free(psa->pvData);
    std::free(blockOf(psa));
    return S_OK;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt)
{
    if (psa == nullptr || pvt == nullptr) {
        return E_INVALIDARG;
    }
    // Without this flag the type is inferred from the element flags, which cannot tell plain types
    // apart, so those give E_INVALIDARG.
    if ((psa->fFeatures & FADF_HAVEVARTYPE) != 0) {
        uint32_t storedType;
        std::memcpy(&storedType, blockOf(psa) + prefixSize - sizeof(storedType), sizeof(storedType));
        *pvt = static_cast<VARTYPE>(storedType);
        return S_OK;
    }
    switch (kindOf(psa)) {
    case TElementKind::Bstr:
        *pvt = VT_BSTR;
        return S_OK;
    case TElementKind::Variant:
        *pvt = VT_VARIANT;
        return S_OK;
    case TElementKind::Interface:
        *pvt = (psa->fFeatures & FADF_DISPATCH) != 0 ? VT_DISPATCH : VT_UNKNOWN;
        return S_OK;
    case TElementKind::Plain:
        break;
    }
    return E_INVALIDARG;
}

UINT SafeArrayGetDim(SAFEARRAY* psa)
{
    return psa != nullptr ? psa->cDims : 0;
}

UINT SafeArrayGetElemsize(SAFEARRAY* psa)
{
    return psa != nullptr ? psa->cbElements : 0;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT dim, LONG* plLbound)
{
    if (psa == nullptr || plLbound == nullptr) {
        return E_INVALIDARG;
    }
    // Dimensions count from 1 at the left, against the storage order: with three, dimension 1 is
    // rgsabound[2] and dimension 3 is rgsabound[0].
    if (dim < 1 || dim > psa->cDims) {
        return DISP_E_BADINDEX;
    }
    *plLbound = psa->rgsabound[psa->cDims - dim].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT dim, LONG* plUbound)
{
    LONG lowerBound;
    const HRESULT hr = SafeArrayGetLBound(psa, dim, &lowerBound);
    if (FAILED(hr)) {
        return hr;
    }
    if (plUbound == nullptr) {
        return E_INVALIDARG;
    }
    // Worked out in 64 bits, as the sum can pass the range of LONG. Lower bound 1 with five
    // elements gives 5; lower bound 0 with none gives -1, one below the lower bound.
    const int64_t upper = lowerBound + static_cast<int64_t>(psa->rgsabound[psa->cDims - dim].cElements) - 1;
    if (upper > INT32_MAX) {
        return E_INVALIDARG;
    }
    *plUbound = static_cast<LONG>(upper);
    return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* psa)
{
    if (psa == nullptr) {
        return E_INVALIDARG;
    }
    if (psa->cLocks >= maxLocks) {
        return E_UNEXPECTED;
    }
    psa->cLocks++;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa)
{
    if (psa == nullptr) {
        return E_INVALIDARG;
    }
    if (psa->cLocks == 0) {
        return E_UNEXPECTED;
    }
    psa->cLocks--;
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData)
{
    if (psa == nullptr || ppvData == nullptr) {
        return E_INVALIDARG;
    }
    // The lock stays held on success, so each successful call needs one SafeArrayUnaccessData
    // before the array can be resized or destroyed.
    const HRESULT hr = SafeArrayLock(psa);
    if (SUCCEEDED(hr)) {
        *ppvData = psa->pvData;
    }
    return hr;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa)
{
    return SafeArrayUnlock(psa);
}

// The data is stored column-major: the left-most dimension (rgsabound[cDims - 1], indices[cDims - 1])
// varies fastest.
HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, LONG* indices, void** ppvData)
{
    // Takes no lock, so the pointer holds only until the array is resized or destroyed; a caller
    // that keeps it should lock the array.
    if (psa == nullptr || indices == nullptr || ppvData == nullptr || psa->cDims == 0) {
        return E_INVALIDARG;
    }
    size_t index = 0;
    size_t stride = 1;
    // For 3 by 4 elements with lower bounds 0, take indices[1] = 1 and indices[0] = 2: the first
    // pass gives index 1 and stride 3, the second 1 + 2 * 3 = 7.
    for (USHORT i = psa->cDims; i-- > 0;) {
        const SAFEARRAYBOUND& bound = psa->rgsabound[i];
        const int64_t offset = static_cast<int64_t>(indices[i]) - bound.lLbound;
        // A dimension without elements refuses each index, so an empty array ends here before its
        // null data is looked at.
        if (offset < 0 || offset >= static_cast<int64_t>(bound.cElements)) {
            return DISP_E_BADINDEX;
        }
        index += static_cast<size_t>(offset) * stride;
        stride *= bound.cElements;
    }
    if (psa->pvData == nullptr) {
        return E_INVALIDARG;
    }
    *ppvData = elementAt(psa, index);
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* indices, void* pv)
{
    if (pv == nullptr) {
        return E_INVALIDARG;
    }
    void* element;
    const HRESULT hr = SafeArrayPtrOfIndex(psa, indices, &element);
    if (FAILED(hr)) {
        return hr;
    }
    // `pv` is treated as uninitialised: whatever it held is not freed, and the caller owns the
    // copy it gets.
    return copyElement(kindOf(psa), psa->cbElements, pv, element);
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* indices, void* pv)
{
    void* element;
    HRESULT hr = SafeArrayPtrOfIndex(psa, indices, &element);
    if (FAILED(hr)) {
        return hr;
    }
    const TElementKind kind = kindOf(psa);
    // A null `pv` is refused only where it is an address to read from. For BSTRs and interfaces it
    // is the value, and stores null.
    if (kind == TElementKind::Plain || kind == TElementKind::Variant) {
        if (pv == nullptr) {
            return E_INVALIDARG;
        }
        if (kind == TElementKind::Plain) {
            std::memcpy(element, pv, psa->cbElements);
            return S_OK;
        }
    }
    // The new value is copied before the old one is freed: `pv` may be the element itself.
    alignas(VARIANT) unsigned char copy[sizeof(VARIANT)];
    if (psa->cbElements > sizeof(copy)) {
        return E_UNEXPECTED;
    }
    // BSTRs and interfaces come as the value itself, variants by address.
    const void* source = kind == TElementKind::Variant ? pv : static_cast<const void*>(&pv);
    hr = copyElement(kind, psa->cbElements, copy, source);
    if (FAILED(hr)) {
        return hr;
    }
    freeElement(kind, element);
    // Moves ownership as raw bytes from the temporary into the array, so the temporary is not
    // cleared afterwards.
    std::memcpy(element, copy, psa->cbElements);
    return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut)
{
    if (ppsaOut == nullptr) {
        return E_INVALIDARG;
    }
    *ppsaOut = nullptr;
    if (psa == nullptr) {
        return S_OK;
    }
    size_t count;
    if ((psa->fFeatures & FADF_RECORD) != 0 || !elementCount(psa, count)) {
        return E_INVALIDARG;
    }
    const size_t blockSize = descriptorBlockSize(psa->cDims);
    char* block = static_cast<char*>(std::malloc(blockSize));
    if (block == nullptr) {
        return E_OUTOFMEMORY;
    }
    // Brings over the prefix with the type, the bounds and the flags. pvData still points at the
    // source's data until allocateData replaces it.
    std::memcpy(block, blockOf(psa), blockSize);
    SAFEARRAY* copy = reinterpret_cast<SAFEARRAY*>(block + prefixSize);
    // A lock on the source does not carry over; with one, SafeArrayDestroy would refuse the copy
    // in the failure path below.
    copy->cLocks = 0;
    // The copy is ours, whoever owns the original.
    copy->fFeatures &= ~notOwned;
    if (!allocateData(copy)) {
        std::free(block);
        return E_OUTOFMEMORY;
    }
    const TElementKind kind = kindOf(copy);
    if (kind == TElementKind::Plain) {
        if (count > 0) {
            std::memcpy(copy->pvData, psa->pvData, count * copy->cbElements);
        }
        *ppsaOut = copy;
        return S_OK;
    }
    for (size_t i = 0; i < count; i++) {
        const HRESULT hr = copyElement(kind, copy->cbElements, elementAt(copy, i), elementAt(psa, i));
        if (FAILED(hr)) {
            // The elements not copied yet are still zero, which frees as nothing.
            SafeArrayDestroy(copy);
            return hr;
        }
    }
    *ppsaOut = copy;
    return S_OK;
}

HRESULT SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* psaboundNew)
{
    if (psa == nullptr || psaboundNew == nullptr || psa->cDims == 0) {
        return E_INVALIDARG;
    }
    if (psa->cLocks > 0) {
        return DISP_E_ARRAYISLOCKED;
    }
    if ((psa->fFeatures & (notOwned | FADF_FIXEDSIZE | FADF_RECORD)) != 0) {
        return E_INVALIDARG;
    }
    size_t oldCount;
    if (!elementCount(psa, oldCount)) {
        return E_INVALIDARG;
    }
    // The last dimension varies slowest, so its elements are whole slices at the end of the data.
    const SAFEARRAYBOUND oldBound = psa->rgsabound[0];
    psa->rgsabound[0] = *psaboundNew;
    size_t newCount;
    if (!elementCount(psa, newCount)) {
        // The bound is put back on each failure, so the array stays as it was.
        psa->rgsabound[0] = oldBound;
        return E_INVALIDARG;
    }
    void* data = psa->pvData;
    // With an equal count the buffer stays and only the bound changes, as when the lower bound
    // moves.
    if (newCount != oldCount) {
        data = newCount == 0 ? nullptr : std::malloc(newCount * psa->cbElements);
        if (newCount != 0 && data == nullptr) {
            psa->rgsabound[0] = oldBound;
            return E_OUTOFMEMORY;
        }
    }
    if (data != psa->pvData) {
        const size_t kept = newCount < oldCount ? newCount : oldCount;
        if (kept > 0) {
            // Kept elements move as raw bytes and ownership goes with them, so they are not freed
            // from the old buffer.
            std::memcpy(data, psa->pvData, kept * psa->cbElements);
        }
        if (newCount > kept) {
            // New slots must be zero, so that later freeing or overwriting finds null or VT_EMPTY.
            std::memset(static_cast<char*>(data) + kept * psa->cbElements, 0, (newCount - kept) * psa->cbElements);
        }
        const TElementKind kind = kindOf(psa);
        // Shrinking 3 by 4 to 3 by 2 keeps 6 elements and frees 6 to 11. pvData must still be the
        // old buffer here, as elementAt reads through it.
        for (size_t i = kept; i < oldCount; ++i) {
            freeElement(kind, elementAt(psa, i));
        }
        std::free(psa->pvData);
        psa->pvData = data;
    }
    return S_OK;
}

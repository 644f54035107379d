#pragma once

#include <Automation/Export.h>
#include <Automation/Types.h>
#include <Automation/Variant.h>

#include <cstddef>

struct SAFEARRAYBOUND {
    ULONG cElements;
    LONG lLbound;
};

// Windows x64 layout. rgsabound holds the bounds in reverse order of the dimensions:
// rgsabound[0] is the last (right-most) dimension. The data is column-major: the first
// (left-most) dimension varies fastest.
//
// Memory (the managed half goes through the functions below, never the layout): the descriptor is one malloc
// block of 16 + sizeof(SAFEARRAY) + (cDims - 1) * sizeof(SAFEARRAYBOUND) bytes; the SAFEARRAY
// starts at block + 16, its VARTYPE is a uint32 at SAFEARRAY - 4 and FADF_HAVEVARTYPE is set.
// The elements are a separate calloc block in pvData.
struct SAFEARRAY {
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    void* pvData;
    SAFEARRAYBOUND rgsabound[1];
};
static_assert(sizeof(SAFEARRAY) == 32);
static_assert(offsetof(SAFEARRAY, pvData) == 16 && offsetof(SAFEARRAY, rgsabound) == 24);

constexpr USHORT FADF_AUTO = 0x1;
constexpr USHORT FADF_STATIC = 0x2;
constexpr USHORT FADF_EMBEDDED = 0x4;
constexpr USHORT FADF_FIXEDSIZE = 0x10;
constexpr USHORT FADF_RECORD = 0x20;
constexpr USHORT FADF_HAVEIID = 0x40;
constexpr USHORT FADF_HAVEVARTYPE = 0x80;
constexpr USHORT FADF_BSTR = 0x100;
constexpr USHORT FADF_UNKNOWN = 0x200;
constexpr USHORT FADF_DISPATCH = 0x400;
constexpr USHORT FADF_VARIANT = 0x800;

// `bounds` lists the dimensions in order (bounds[0] is the first, left-most dimension).
// Null for an unsupported element type, no dimensions, a size that overflows or no memory.
AUTOMATION_API SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* bounds);
AUTOMATION_API SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements);
// Frees the elements (BSTRs, variants, interfaces), the data and the descriptor; of an array
// marked FADF_AUTO, FADF_STATIC or FADF_EMBEDDED the elements only. A locked array gives
// DISP_E_ARRAYISLOCKED, an array of records (FADF_RECORD) E_INVALIDARG. Null gives S_OK.
AUTOMATION_API HRESULT SafeArrayDestroy(SAFEARRAY* psa);
AUTOMATION_API HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt);
AUTOMATION_API UINT SafeArrayGetDim(SAFEARRAY* psa);
AUTOMATION_API UINT SafeArrayGetElemsize(SAFEARRAY* psa);
// `dim` counts from 1 (the first dimension). An upper bound beyond LONG gives E_INVALIDARG.
AUTOMATION_API HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT dim, LONG* plLbound);
AUTOMATION_API HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT dim, LONG* plUbound);
AUTOMATION_API HRESULT SafeArrayLock(SAFEARRAY* psa);
AUTOMATION_API HRESULT SafeArrayUnlock(SAFEARRAY* psa);
// Locks the array and gives its data.
AUTOMATION_API HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData);
AUTOMATION_API HRESULT SafeArrayUnaccessData(SAFEARRAY* psa);
// `indices` give one index per dimension in the order of rgsabound: indices[0] is the last
// (right-most) dimension, as in the Windows functions.
// The address of an element.
AUTOMATION_API HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, LONG* indices, void** ppvData);
// Copies an element out (BSTRs and variants copied, interfaces AddRef'd).
AUTOMATION_API HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* indices, void* pv);
// Stores a copy of `pv` (for BSTR, VARIANT and interfaces: the value, not its address),
// freeing the element it replaces.
AUTOMATION_API HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* indices, void* pv);
// A deep copy, owned by the caller; null gives null. No dimensions, an element count that
// overflows or records give E_INVALIDARG.
AUTOMATION_API HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut);
// Gives the last (right-most) dimension, rgsabound[0], the new bound; the elements that stay keep their
// values, those dropped are freed, new ones are zero (empty). A locked array gives DISP_E_ARRAYISLOCKED;
// one of fixed size or whose data another owns (FADF_FIXEDSIZE, FADF_AUTO, FADF_STATIC, FADF_EMBEDDED),
// or a size that overflows, E_INVALIDARG.
AUTOMATION_API HRESULT SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* psaboundNew);

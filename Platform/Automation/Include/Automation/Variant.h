#pragma once

#include <Automation/Export.h>
#include <Automation/Types.h>

#include <cstddef>

struct IUnknown;
struct IDispatch;
struct SAFEARRAY;

// The automation variant, Windows x64 layout.
struct tagVARIANT {
    union {
        struct {
            VARTYPE vt;
            WORD wReserved1;
            WORD wReserved2;
            WORD wReserved3;
            union {
                LONGLONG llVal;
                LONG lVal;
                BYTE bVal;
                SHORT iVal;
                FLOAT fltVal;
                DOUBLE dblVal;
                VARIANT_BOOL boolVal;
                SCODE scode;
                CY cyVal;
                DATE date;
                BSTR bstrVal;
                IUnknown* punkVal;
                IDispatch* pdispVal;
                SAFEARRAY* parray;
                BYTE* pbVal;
                SHORT* piVal;
                LONG* plVal;
                LONGLONG* pllVal;
                FLOAT* pfltVal;
                DOUBLE* pdblVal;
                VARIANT_BOOL* pboolVal;
                SCODE* pscode;
                CY* pcyVal;
                DATE* pdate;
                BSTR* pbstrVal;
                IUnknown** ppunkVal;
                IDispatch** ppdispVal;
                SAFEARRAY** pparray;
                tagVARIANT* pvarVal;
                void* byref;
                CHAR cVal;
                USHORT uiVal;
                ULONG ulVal;
                ULONGLONG ullVal;
                INT intVal;
                UINT uintVal;
                DECIMAL* pdecVal;
                CHAR* pcVal;
                USHORT* puiVal;
                ULONG* pulVal;
                ULONGLONG* pullVal;
                INT* pintVal;
                UINT* puintVal;
                struct {
                    void* pvRecord;
                    void* pRecInfo;
                } brecVal;
            };
        };
        DECIMAL decVal;
    };
};

using VARIANT = tagVARIANT;
using VARIANTARG = tagVARIANT;

static_assert(sizeof(VARIANT) == 24);
static_assert(alignof(VARIANT) == 8);
static_assert(offsetof(VARIANT, vt) == 0);
static_assert(offsetof(VARIANT, llVal) == 8);
static_assert(offsetof(VARIANT, brecVal) == 8);
static_assert(offsetof(VARIANT, decVal) == 0);

// Sets VT_EMPTY.
AUTOMATION_API void VariantInit(VARIANT* v);
// Frees the value (not through VT_BYREF) and sets VT_EMPTY. An invalid type gives
// DISP_E_BADVARTYPE and changes nothing.
AUTOMATION_API HRESULT VariantClear(VARIANT* v);
// Clears `dest`, then copies `src` deeply (BSTRs and arrays copied, interfaces AddRef'd;
// VT_BYREF copies the reference). Copying onto itself does nothing.
AUTOMATION_API HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
// Like VariantCopy, but a VT_BYREF `src` is copied as the value it refers to.
AUTOMATION_API HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* src);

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

// Flags of VariantChangeType.
// A VT_DISPATCH source is not read through its default member (DISPID_VALUE).
constexpr USHORT VARIANT_NOVALUEPROP = 0x1;
// VT_BOOL to text gives "True" / "False" instead of "-1" / "0".
constexpr USHORT VARIANT_ALPHABOOL = 0x2;
constexpr USHORT VARIANT_NOUSEROVERRIDE = 0x4;
// As VARIANT_ALPHABOOL (the words are not translated).
constexpr USHORT VARIANT_LOCALBOOL = 0x10;

constexpr LCID LOCALE_INVARIANT = 0x007F;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

// Converts `src` to type `vt` into `dest`, which is cleared first and may be `src` itself. A VT_BYREF source
// is read through; `vt` may not have VT_BYREF or VT_ARRAY (an array converts only to its own type).
// Numbers convert among themselves with rounding half to even; VT_BOOL is -1 / 0 as a number and any
// non-zero number is true; VT_EMPTY is 0, "" or false; text parses as a number (group separators,
// exponent, &H hex), a date or True/False in the locale's conventions. A value out of the target's range
// gives DISP_E_OVERFLOW, one that cannot be converted (VT_NULL to a number, text that is no number)
// DISP_E_TYPEMISMATCH, an unknown `vt` DISP_E_BADVARTYPE; `dest` is then unchanged.
// VariantChangeType uses the default locale, which on this platform is the invariant one; VariantChangeTypeEx
// knows the number and date conventions of the common locales (English, German, French, Spanish, Italian,
// Dutch, Portuguese, Russian, Japanese, Chinese) and uses the invariant ones for any other.
AUTOMATION_API HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt);
AUTOMATION_API HRESULT VariantChangeTypeEx(
    VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID lcid, USHORT wFlags, VARTYPE vt);

#pragma once

#include <Automation/Export.h>
#include <Automation/Types.h>
#include <Automation/Unknown.h>
#include <Automation/Variant.h>

#include <cstddef>

struct ITypeInfo;

struct DISPPARAMS {
    // Arguments are stored last to first: for f(a, b), rgvarg[0] is b. Named ones come before the
    // positional ones.
    VARIANTARG* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};
static_assert(sizeof(DISPPARAMS) == 24);
static_assert(offsetof(DISPPARAMS, cArgs) == 16 && offsetof(DISPPARAMS, cNamedArgs) == 20);

struct EXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void* pvReserved;
    HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
    SCODE scode;
};
// Four bytes of padding follow wReserved, dwHelpContext and scode, which brings the total to 64.
static_assert(sizeof(EXCEPINFO) == 64);
static_assert(offsetof(EXCEPINFO, bstrSource) == 8 && offsetof(EXCEPINFO, bstrDescription) == 16);
static_assert(offsetof(EXCEPINFO, bstrHelpFile) == 24 && offsetof(EXCEPINFO, dwHelpContext) == 32);
static_assert(offsetof(EXCEPINFO, pvReserved) == 40 && offsetof(EXCEPINFO, pfnDeferredFillIn) == 48);
static_assert(offsetof(EXCEPINFO, scode) == 56);

constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_VALUE = 0;
// Names the new value's argument in a property put.
constexpr DISPID DISPID_PROPERTYPUT = -3;
constexpr DISPID DISPID_NEWENUM = -4;
constexpr DISPID DISPID_EVALUATE = -5;

constexpr WORD DISPATCH_METHOD = 1;
constexpr WORD DISPATCH_PROPERTYGET = 2;
constexpr WORD DISPATCH_PROPERTYPUT = 4;
constexpr WORD DISPATCH_PROPERTYPUTREF = 8;

struct AUTOMATION_API IDispatch : IUnknown {
    virtual HRESULT GetTypeInfoCount(UINT* pctinfo) = 0;
    virtual HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) = 0;
    virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) = 0;
    virtual HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
        VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr)
        = 0;
};

// {00020400-0000-0000-C000-000000000046}
extern AUTOMATION_API const IID IID_IDispatch;

template <> struct CInterfaceId<IDispatch> {
    static const IID& Get() { return IID_IDispatch; }
};

// Reads the argument at `position` (0 for the first) of a call, or the named argument whose DISPID is
// `position`, converted with VariantChangeType into `pvarResult`, which is taken as uninitialised and
// owned by the caller after success. DISP_E_PARAMNOTFOUND when the call has no such argument;
// DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW, with the argument's index in rgvarg in `puArgErr`, when it
// does not convert.
AUTOMATION_API HRESULT DispGetParam(
    DISPPARAMS* pdispparams, UINT position, VARTYPE vtTarg, VARIANT* pvarResult, UINT* puArgErr);

#pragma once

#include <Automation/Export.h>
#include <Automation/Types.h>
#include <Automation/Unknown.h>
#include <Automation/Variant.h>

// The enumerator a collection's _NewEnum member (DISPID_NEWENUM) returns. Next copies up to `celt` items into
// `rgVar`, which the caller frees, and returns S_FALSE when it fetched fewer.
struct AUTOMATION_API IEnumVARIANT : IUnknown {
    virtual HRESULT Next(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) = 0;
    virtual HRESULT Skip(ULONG celt) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumVARIANT** ppEnum) = 0;
};

// {00020404-0000-0000-C000-000000000046}
extern AUTOMATION_API const IID IID_IEnumVARIANT;

template <> struct CInterfaceId<IEnumVARIANT> {
    static const IID& Get() { return IID_IEnumVARIANT; }
};

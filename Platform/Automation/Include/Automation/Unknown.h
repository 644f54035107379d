#pragma once

#include <Automation/Export.h>
#include <Automation/Types.h>

// The root interface. Slots are in COM order and there is no virtual destructor,
// so the vtable matches the COM layout on Linux x64.
struct AUTOMATION_API IUnknown {
    virtual HRESULT QueryInterface(REFIID riid, void** ppv) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
};

// {00000000-0000-0000-C000-000000000046}
extern AUTOMATION_API const IID IID_IUnknown;
extern AUTOMATION_API const IID IID_NULL;

// The IID of an interface type, for CComPtr::QueryInterface. By default the interface's static
// member `Iid`; specialise for interfaces without one.
template <class T> struct CInterfaceId {
    static const IID& Get() { return T::Iid; }
};

template <> struct CInterfaceId<IUnknown> {
    static const IID& Get() { return IID_IUnknown; }
};

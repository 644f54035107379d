/*
 * Implements just enough of IDispatch to follow reference counting: queries for its two interfaces
 * succeed and add a reference, while the type information and invocation methods answer E_NOTIMPL.
 */
#pragma once

#include <Automation/Dispatch.h>

// An IDispatch whose reference count tests can read; it is not deleted when the count drops to zero.
class CCountingUnknown : public IDispatch {
public:
    // Starts at 1 for the reference held by the creator.
    ULONG count = 1;

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (ppv == nullptr) {
            return E_POINTER;
        }
        if (riid == IID_IUnknown || riid == IID_IDispatch) {
            *ppv = static_cast<IDispatch*>(this);
            // By COM rules a returned interface pointer carries a reference, which the caller must
            // release.
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++count; }
    ULONG Release() override { return --count; }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
};

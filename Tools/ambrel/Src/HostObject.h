// The automation object a script reaches as its `host` parameter (Ambrel.Host.IHost).
#pragma once

#include <atomic>
#include <string>

#include <Ambrel/DotNetSupport.h>

namespace AmbrelTool {

// Members: WriteLine(text) and Write(text) to standard output, the property Arguments, and
// Environment(name), a variable's value or the empty text. Names are matched in any letter case.
class CHostObject final : public IDispatch {
public:
    // A new object with one reference, owned by the result.
    static CComPtr<IDispatch> Create(const Ambrel::CUnicodeString& arguments);

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
    HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
        EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

private:
    explicit CHostObject(const Ambrel::CUnicodeString& arguments);
    ~CHostObject() = default;

    HRESULT invokeMember(DISPID member, WORD flags, const DISPPARAMS& params, VARIANT* result, UINT* badArgument);

    std::atomic<ULONG> referenceCount { 1 };
    const Ambrel::CUnicodeString arguments;
};

} // namespace AmbrelTool

// The automation object a script reaches as its `host` parameter (Ambrel.Host.IHost).
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include <Ambrel/DotNetSupport.h>

namespace AmbrelTool {

// Members: WriteLine(text) and Write(text) to the output, the properties Arguments (joined by
// spaces) and ArgumentCount, Argument(index), and Environment(name), a variable's value or the
// empty text. Names are matched in any letter case.
class CHostObject final : public IDispatch {
public:
    using TOutput = std::function<void(const Ambrel::CUnicodeString&)>;

    static void WriteToStandardOutput(const Ambrel::CUnicodeString& text);

    // A new object with one reference, owned by the result.
    static CComPtr<IDispatch> Create(std::vector<std::string> arguments, TOutput output = WriteToStandardOutput);

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
    HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
        EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

private:
    CHostObject(std::vector<std::string> arguments, TOutput output);
    ~CHostObject() = default;

    HRESULT invokeMember(
        DISPID member, WORD flags, const DISPPARAMS& params, VARIANT* result, EXCEPINFO* failure, UINT* badArgument);
    Ambrel::CUnicodeString joinedArguments() const;
    HRESULT argument(long long index, VARIANT* result, EXCEPINFO* failure) const;

    std::atomic<ULONG> referenceCount { 1 };
    const std::vector<std::string> arguments;
    const TOutput output;
};

} // namespace AmbrelTool

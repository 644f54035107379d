// An automation object as a host would implement one, with its reference count observable.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include <Automation/Automation.h>

namespace AmbrelTests {

class CTestAutomationObject : public IDispatch {
public:
    enum Member : DISPID { NameId = 1, ValueId, AddId, FailId, ConcatId, GreetId, LogId };

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
        EXCEPINFO* exception, UINT* argumentError) override;

    // References held by others than the test, which holds the first one.
    ULONG References() const { return count.load(); }

    std::u16string name = u"initial";
    int32_t value = 0;
    std::vector<std::u16string> log;
    // Runs after each Log call, inside the script's call into the host.
    std::function<void()> onLog;

private:
    HRESULT invokeMember(DISPID id, WORD flags, DISPPARAMS& params, VARIANT* result, EXCEPINFO* exception);
    std::atomic<ULONG> count { 1 };
};

} // namespace AmbrelTests

// An automation object as a host would implement one, with its reference count observable.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <Automation/Automation.h>

namespace AmbrelTests {

// Name and Value (properties), Add(a, b), Concat(a, b), Greet(optional who), Log(text) and Fail(), which
// fails with EXCEPINFO. The test owns the object.
class CTestAutomationObject : public CDispatchObject {
public:
    // References held by others than the test, which holds the first one.
    ULONG References() const { return ReferenceCount(); }

    std::u16string name = u"initial";
    int32_t value = 0;
    std::vector<std::u16string> log;
    // Runs after each Log call, inside the script's call into the host.
    std::function<void()> onLog;

protected:
    const CDispatchTable& DispatchTable() const override;
    // Owned by the test: an extra Release shows in the count instead of deleting it.
    void FinalRelease() noexcept override { }

private:
    void Log(std::u16string text);
};

} // namespace AmbrelTests

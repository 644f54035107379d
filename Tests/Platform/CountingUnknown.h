#pragma once

#include <Automation/DispatchObject.h>

// An IDispatch without members whose reference count tests read. The test owns it and keeps its first
// reference.
class CCountingUnknown final : public CDispatchObject {
protected:
    const CDispatchTable& DispatchTable() const override
    {
        static const CDispatchTable none {};
        return none;
    }
    // Owned by the test: an extra Release shows in the count instead of deleting it.
    void FinalRelease() noexcept override { }
};

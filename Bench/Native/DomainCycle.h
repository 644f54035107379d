// One domain's life as a host lives it: create, compile, load (without lock or in place), execute, release.
#pragma once

#include <string>

#include "Component.h"

namespace AmbrelBench {

class CDomainCycle {
public:
    // With compileEachTime false every cycle loads one file compiled up front; with inPlace the
    // file is loaded in place, else read into memory. Execute is left out when this build cannot
    // run scripts; Note() says so.
    explicit CDomainCycle(bool compileEachTime, bool inPlace = false);
    ~CDomainCycle();
    CDomainCycle(const CDomainCycle&) = delete;
    CDomainCycle& operator=(const CDomainCycle&) = delete;

    void Run() const;
    // The steps of one cycle, "create + compile + load + execute + release".
    std::string Steps() const;
    // Why a step is missing, or the empty text.
    const std::string& Note() const { return note; }

private:
    void probe();

    bool compileEachTime;
    bool inPlace;
    bool executes = true;
    std::string note;
    CUnicodeString source;
    CPtr<ICompilerParams> params;
    CArray<CComVariant> arguments;
    // The file compiled up front, in a directory of its own.
    std::string scratchDirectory;
    CUnicodeString compiledFile;
};

} // namespace AmbrelBench

// One domain's life as a host lives it: create, compile, load (without lock or in place), execute, release.
#pragma once

#include <array>
#include <string>

#include "Component.h"

namespace AmbrelBench {

// The milliseconds each step of one cycle took, in the order of CDomainCycle::StageNames.
using TStageTimes = std::array<double, 5>;

class CDomainCycle {
public:
    // With compileEachTime false every cycle loads one file compiled up front; with inPlace the
    // file is loaded in place, else read into memory. Execute is left out when this build cannot
    // run scripts; Note() says so. The procedure is the no-op of the language's script file.
    explicit CDomainCycle(bool compileEachTime, bool inPlace = false, TDotNetLanguage language = DNL_CSharp,
        const char* script = "NoOp.cs.txt");
    ~CDomainCycle();
    CDomainCycle(const CDomainCycle&) = delete;
    CDomainCycle& operator=(const CDomainCycle&) = delete;

    // With times, each step's wall time is written there.
    void Run(TStageTimes* times = nullptr) const;
    static constexpr std::array<const char*, 5> StageNames = { "create", "compile", "load", "execute", "release" };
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

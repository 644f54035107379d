// "checks": what the compiled-in interrupt checks cost the loops of each language, each loop
// compiled with and without them and run interleaved in one process; then how long an interrupt
// of a tight loop takes to make Execute return.
#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "Interleaved.h"
#include "LoopWorkloads.h"
#include "Modes.h"
#include "Procedures.h"
#include "ResultLines.h"
#include "Runtime/DotNetRuntime.h"
#include "Stopwatch.h"

namespace AmbrelBench {
namespace {

constexpr int Rounds = 7;
constexpr int LatencyTries = 100;


// Compiled while the checks are off; they are on again afterwards.
CLoadedProcedure withoutChecks(const CLoopWorkload& workload)
{
    ManagedApi().setScriptChecks(0);
    try {
        CLoadedProcedure procedure(workload.language, workload.file, TParameters::TextAndCount);
        ManagedApi().setScriptChecks(1);
        return procedure;
    } catch (...) {
        ManagedApi().setScriptChecks(1);
        throw;
    }
}

void measureWorkload(const CLoopWorkload& workload)
{
    const CLoadedProcedure checked(workload.language, workload.file, TParameters::TextAndCount);
    const CLoadedProcedure unchecked = withoutChecks(workload);
    PrintInterleavedLoops(std::string("checks/") + workload.key, workload, checked, "with", unchecked, "without", Rounds);
}

// An interrupt that arrives before the run has entered the domain finds nothing to stop and is
// not remembered, so it is repeated until the run returns; the time counts from the last one.
double interruptUntilReturned(IScriptControl& control, const std::future<void>& run)
{
    for (;;) {
        const CStopwatch stopwatch;
        control.Interrupt();
        if (run.wait_for(std::chrono::seconds(1)) == std::future_status::ready)
            return stopwatch.ElapsedMs();
    }
}

// From Interrupt() to the return of the Execute it stops, for a loop that calls nothing.
void measureLatency()
{
    const CPtr<IDomain> domain = Service().CreateDomain(U("bench interrupt"));
    const CUnicodeString path = CompileOrThrow(*domain, U("for (;;) { }"), *ProcedureParams(DNL_CSharp, TParameters::Text));
    const CPtr<IAssembly> assembly = domain->LoadAssemblyNoLock(path, CUnicodeString(), CUnicodeString());
    IScriptControl& control = *dynamic_cast<IScriptControl*>(domain.Ptr());
    CArray<CComVariant> arguments;
    arguments.Add(CComVariant(u"ab"));
    std::vector<double> latencies;
    for (int i = 0; i < LatencyTries; ++i) {
        std::future<void> run = std::async(std::launch::async, [&] {
            try {
                assembly->Execute(arguments);
            } catch (Kovra::CException* exception) {
                exception->Delete();
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        latencies.push_back(interruptUntilReturned(control, run));
    }
    const CSpread spread = SpreadOf(latencies);
    char note[64];
    std::snprintf(note, sizeof note, "%d tries, min %.3g ms", LatencyTries, spread.min);
    PrintResult("interrupt/latency/median", spread.median, "ms", note);
    PrintResult("interrupt/latency/max", spread.max, "ms", note);
}

} // namespace

int RunScriptChecks()
{
    for (const CLoopWorkload& workload : LoopWorkloads) {
        std::fprintf(stderr, "checks: %s\n", workload.key);
        measureWorkload(workload);
    }
    measureLatency();
    return 0;
}

} // namespace AmbrelBench

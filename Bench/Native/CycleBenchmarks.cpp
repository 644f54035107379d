// One domain's whole life per iteration: create, compile, load, execute, release; the file loaded
// without lock, or in place, which has the unloaded domain collected at once.
#include <benchmark/benchmark.h>

#include "DomainCycle.h"
#include "Failures.h"

namespace AmbrelBench {
namespace {

constexpr int WarmUpCycles = 5;
constexpr int MeasuredCycles = 50;

void domainCycle(benchmark::State& state, bool inPlace)
{
    RunGuarded(state, [&] {
        const CDomainCycle cycle(true, inPlace);
        state.SetLabel(cycle.Steps() + (cycle.Note().empty() ? "" : "; " + cycle.Note()));
        for (int i = 0; i < WarmUpCycles; ++i)
            cycle.Run();
        for (auto _ : state)
            cycle.Run();
    });
}

[[maybe_unused]] const bool registered = [] {
    for (const bool inPlace : { false, true })
        benchmark::RegisterBenchmark(inPlace ? "cycle/in_place" : "cycle", domainCycle, inPlace)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(MeasuredCycles)
            ->UseRealTime();
    return true;
}();

} // namespace
} // namespace AmbrelBench

// One domain's whole life per iteration: create, compile, load without lock, execute, release.
#include <benchmark/benchmark.h>

#include "DomainCycle.h"
#include "Failures.h"

namespace AmbrelBench {
namespace {

constexpr int WarmUpCycles = 5;
constexpr int MeasuredCycles = 50;

void domainCycle(benchmark::State& state)
{
    RunGuarded(state, [&] {
        const CDomainCycle cycle(true);
        state.SetLabel(cycle.Steps() + (cycle.Note().empty() ? "" : "; " + cycle.Note()));
        for (int i = 0; i < WarmUpCycles; ++i)
            cycle.Run();
        for (auto _ : state)
            cycle.Run();
    });
}

[[maybe_unused]] const bool registered = [] {
    benchmark::RegisterBenchmark("cycle", domainCycle)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(MeasuredCycles)
        ->UseRealTime();
    return true;
}();

} // namespace
} // namespace AmbrelBench

#include <iterator>
#include <memory>

#include "DomainCycle.h"
#include "Failures.h"
#include "Modes.h"
#include "ProcessMemory.h"
#include "ResultLines.h"
#include "Runtime/DotNetRuntime.h"
#include "Runtime/ManagedConversion.h"
#include "Stopwatch.h"

namespace AmbrelBench {
namespace {

// Cycles counted when the resident set is read; the middle one shows whether growth has levelled off.
constexpr int Checkpoints[] = { 100, 5000, 20000 };
constexpr int LastCount = Checkpoints[std::size(Checkpoints) - 1];
// Full cycles timed first, not counted; they decide whether 20 000 full cycles fit the budget.
constexpr int EstimateCycles = 10;
constexpr double FullCycleBudgetMs = 200000;

double runCycles(const CDomainCycle& cycle, int count)
{
    const CStopwatch stopwatch;
    for (int i = 0; i < count; ++i)
        cycle.Run();
    return stopwatch.ElapsedMs();
}

// Forces the collections that free unloaded domains; returns the ones still alive.
int32_t collectUnloadedDomains()
{
    int32_t live = 0;
    CallManaged(ManagedApi().liveUnloadedContexts, 1, &live);
    return live;
}

double mebibytes(long kib)
{
    return static_cast<double>(kib) / 1024.0;
}

std::unique_ptr<CDomainCycle> affordableCycle()
{
    auto full = std::make_unique<CDomainCycle>(true);
    const double estimateMs = runCycles(*full, EstimateCycles) / EstimateCycles * LastCount;
    return estimateMs <= FullCycleBudgetMs ? std::move(full) : std::make_unique<CDomainCycle>(false);
}

void measure()
{
    Service();
    const std::unique_ptr<CDomainCycle> cycle = affordableCycle();
    const std::string steps = cycle->Steps() + ", then forced collections" + (cycle->Note().empty() ? "" : "; " + cycle->Note());

    int done = 0;
    int32_t live = 0;
    for (const int count : Checkpoints) {
        runCycles(*cycle, count - done);
        done = count;
        live = collectUnloadedDomains();
        PrintResult("memory/rss/" + std::to_string(count), mebibytes(ResidentSetKiB()), "MiB",
            count == Checkpoints[0] ? steps : "the same cycles");
    }
    PrintResult("memory/live_unloaded_domains", live, "domains", "after the forced collections");
}

} // namespace

int RunMemoryGrowth()
{
    const std::string failure = FailureOf(measure);
    if (failure.empty())
        return 0;
    PrintSkipped("memory", failure);
    return 1;
}

} // namespace AmbrelBench

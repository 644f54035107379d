// Where a domain cycle's time goes: each step of many cycles timed on its own, after a warm-up.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "DomainCycle.h"
#include "Failures.h"
#include "Modes.h"
#include "ResultLines.h"

namespace AmbrelBench {
namespace {

// Untimed cycles that keep first-use costs out of the stage times.
constexpr int WarmUpCycles = 20;
constexpr int DefaultCycles = 200;

// Prints the median of the values, with their min-max in the note.
void printSpread(const std::string& key, std::vector<double> values, const std::string& note)
{
    std::sort(values.begin(), values.end());
    // For an even count the two middle values are averaged: 1, 2, 3, 10 gives middle = 2 and a
    // median of (2 + 3) / 2 = 2.5. The list must not be empty.
    const size_t middle = values.size() / 2;
    const double median = values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    char spread[64];
    std::snprintf(spread, sizeof spread, "%.3g-%.3g ms; ", values.front(), values.back());
    PrintResult(key, median, "ms", spread + note);
}

// With jscript, the procedure is an untyped JScript one, so that each cycle's execute step is the
// first JScript run of a new domain.
void measure(int cycles, bool jscript)
{
    const CDomainCycle cycle = jscript ? CDomainCycle(true, false, DNL_JScript, "FirstRun.untyped.js.txt") : CDomainCycle(true);
    for (int i = 0; i < WarmUpCycles; ++i)
        cycle.Run();
    std::vector<std::vector<double>> stages(CDomainCycle::StageNames.size());
    std::vector<double> totals;
    for (int i = 0; i < cycles; ++i) {
        TStageTimes times {};
        cycle.Run(&times);
        double total = 0;
        for (size_t stage = 0; stage < times.size(); ++stage) {
            stages[stage].push_back(times[stage]);
            total += times[stage];
        }
        totals.push_back(total);
    }
    const std::string prefix = jscript ? "cycle/stage/jscript/" : "cycle/stage/";
    const std::string note = std::to_string(cycles) + " cycles after " + std::to_string(WarmUpCycles) + "; " + cycle.Steps();
    for (size_t stage = 0; stage < stages.size(); ++stage)
        printSpread(prefix + CDomainCycle::StageNames[stage], stages[stage], note);
    printSpread(prefix + "total", totals, note);
}

} // namespace

int RunCycleStages(int cycles, bool jscript)
{
    const std::string failure = FailureOf([cycles, jscript] { measure(cycles > 0 ? cycles : DefaultCycles, jscript); });
    if (failure.empty())
        return 0;
    PrintSkipped("cycle/stage", failure);
    return 1;
}

} // namespace AmbrelBench

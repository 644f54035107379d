/*
 * Times two loaded procedures in alternating batches and prints the median and range of each. Both
 * get the same arguments and the same number of executes per round, and each round adds one mean
 * time to each list. The lists are then reduced to spreads and printed under one key.
 */
#include "Interleaved.h"

#include <algorithm>
#include <cstdio>

#include "LoopWorkloads.h"
#include "ResultLines.h"
#include "Stopwatch.h"

namespace AmbrelBench {

// The list must not be empty. It is taken by value, so sorting leaves the caller's order alone.
// Seven values give the median at index 3; an even count takes the upper middle, so 1, 2, 3, 4
// gives 3.
CSpread SpreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return { values[values.size() / 2], values.front(), values.back(), values.size() };
}

std::string NoteOf(const CSpread& spread, const char* unit)
{
    char text[96];
    std::snprintf(text, sizeof text, "median of %zu, %.3g-%.3g %s", spread.count, spread.min, spread.max, unit);
    return text;
}

// One watch spans the whole batch, so its overhead is spread over the executes, which must be more
// than zero.
double MillisecondsPerExecute(IAssembly& assembly, const CArray<CComVariant>& arguments, int executes)
{
    const CStopwatch stopwatch;
    for (int i = 0; i < executes; ++i)
        assembly.Execute(arguments);
    return stopwatch.ElapsedMs() / executes;
}

void Interleave(IAssembly& first, IAssembly& second, const CArray<CComVariant>& arguments, int executes, int rounds,
    std::vector<double>& firstTimes, std::vector<double>& secondTimes)
{
    // The results of these two batches are dropped; they only warm both procedures up.
    MillisecondsPerExecute(first, arguments, executes);
    MillisecondsPerExecute(second, arguments, executes);
    for (int round = 0; round < rounds; ++round) {
        // Three rounds run as first, second; second, first; first, second. Entry i of both lists
        // comes from round i whichever ran earlier.
        if (round % 2 == 0)
            firstTimes.push_back(MillisecondsPerExecute(first, arguments, executes));
        secondTimes.push_back(MillisecondsPerExecute(second, arguments, executes));
        if (round % 2 != 0)
            firstTimes.push_back(MillisecondsPerExecute(first, arguments, executes));
    }
}

void PrintInterleavedLoops(const std::string& key, const CLoopWorkload& workload, const CLoadedProcedure& first,
    const char* firstName, const CLoadedProcedure& second, const char* secondName, int rounds)
{
    const CArray<CComVariant> arguments = TextAndCountArguments(u"ab", workload.count);
    std::vector<double> firstTimes;
    std::vector<double> secondTimes;
    Interleave(first.Assembly(), second.Assembly(), arguments, workload.executesPerRound, rounds, firstTimes, secondTimes);
    const CSpread firstSpread = SpreadOf(firstTimes);
    const CSpread secondSpread = SpreadOf(secondTimes);
    PrintResult(key + "/" + firstName, firstSpread.median, "ms", NoteOf(firstSpread, "ms"));
    PrintResult(key + "/" + secondName, secondSpread.median, "ms", NoteOf(secondSpread, "ms"));
}

} // namespace AmbrelBench

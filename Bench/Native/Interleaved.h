// Two loaded procedures executed in alternating order, round by round, so that neither always runs
// on a warmer machine; the spread of the rounds of each.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Procedures.h"

namespace AmbrelBench {

struct CSpread {
    double median;
    double min;
    double max;
    size_t count;
};

CSpread SpreadOf(std::vector<double> values);

// "median of N, min-max unit".
std::string NoteOf(const CSpread& spread, const char* unit);

double MillisecondsPerExecute(IAssembly& assembly, const CArray<CComVariant>& arguments, int executes);

// One warm-up round of each, then rounds of executes: the first goes first in even rounds.
void Interleave(IAssembly& first, IAssembly& second, const CArray<CComVariant>& arguments, int executes, int rounds,
    std::vector<double>& firstTimes, std::vector<double>& secondTimes);

} // namespace AmbrelBench

// The bench program. Without a mode it runs the benchmarks (Google Benchmark flags apply);
// "cold" and "memory" are the measurements that need a fresh process of their own.
#include <cstdlib>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "Component.h"
#include "Modes.h"
#include "ResultReporter.h"

namespace {

int runBenchmarks(int argc, char** argv)
{
    // Initialize removes the flags it knows from argc and argv, so whatever is left after the
    // program name is unrecognized and ends the run with exit code 2.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    AmbrelBench::CResultReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

// Counts start at argv[2], after the mode name. Text that is not a number becomes 0 through atoi,
// and the default list applies only when no argument is given.
std::vector<int> liveCounts(int argc, char** argv)
{
    std::vector<int> counts;
    for (int i = 2; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    return counts.empty() ? std::vector<int> { 1, 1000, 5000 } : counts;
}

// The first argument picks the mode, and anything that matches no branch goes on to the benchmarks
// with its arguments untouched.
int runMode(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "cold") == 0)
        return AmbrelBench::RunColdStart(argc > 2 ? std::atoi(argv[2]) : 0);
    if (argc > 1 && std::strcmp(argv[1], "memory") == 0)
        return AmbrelBench::RunMemoryGrowth();
    // The thread count is required: a bare "threads" falls through to the benchmarks, which reject
    // it as an unrecognized argument.
    if (argc > 2 && std::strcmp(argv[1], "threads") == 0)
        return AmbrelBench::RunThreadedCycles(std::atoi(argv[2]));
    if (argc > 1 && std::strcmp(argv[1], "turnover") == 0)
        return AmbrelBench::RunTurnover(argc > 2 ? std::atoi(argv[2]) : 120, argc > 3 ? std::atoi(argv[3]) : 16);
    if (argc > 1 && std::strcmp(argv[1], "rounds") == 0)
        return AmbrelBench::RunReleaseRounds(argc > 2 ? std::atoi(argv[2]) : 4, argc > 3 ? std::atoi(argv[3]) : 1000);
    if (argc > 1 && std::strcmp(argv[1], "live") == 0)
        return AmbrelBench::RunLiveDomains(liveCounts(argc, argv));
    // A cycle count of 0 selects the default inside RunCycleStages, so "stages 0 jscript" runs the
    // JScript variant with the default number of cycles.
    if (argc > 1 && std::strcmp(argv[1], "stages") == 0)
        return AmbrelBench::RunCycleStages(argc > 2 ? std::atoi(argv[2]) : 0, argc > 3 && std::strcmp(argv[3], "jscript") == 0);
    if (argc > 1 && std::strcmp(argv[1], "checks") == 0)
        return AmbrelBench::RunScriptChecks();
    if (argc > 1 && std::strcmp(argv[1], "optimize") == 0)
        return AmbrelBench::RunCodeGeneration();
    if (argc > 2 && std::strcmp(argv[1], "sizes") == 0)
        return AmbrelBench::RunSizedCompiles(argv[2], argc > 3 ? argv[3] : "");
    if (argc > 1 && std::strcmp(argv[1], "typed") == 0)
        return AmbrelBench::RunTypedLoops();
    // This mode gets the whole argument list, because it checks the count and prints its own usage
    // text.
    if (argc > 1 && std::strcmp(argv[1], "jscript") == 0)
        return AmbrelBench::RunJScriptWorkload(argc, argv);
    return runBenchmarks(argc, argv);
}

} // namespace

int main(int argc, char** argv)
{
    const int exitCode = runMode(argc, argv);
    // The service is dropped here, after the mode has returned and its local domains and
    // assemblies are gone, rather than left to static destruction.
    AmbrelBench::ReleaseService();
    return exitCode;
}

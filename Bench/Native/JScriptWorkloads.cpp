// "jscript": one workload of Bench/jscript compiled as an untyped JScript procedure, loaded once and
// executed repeatedly, each run checked against the checksum another engine gave.
#include <cstdlib>

#include "Failures.h"
#include "Modes.h"
#include "Procedures.h"
#include "ResultLines.h"
#include "Stopwatch.h"

namespace AmbrelBench {
namespace {

struct SWorkloadArguments {
    std::string workload;
    std::string key;
    std::string checksum;
    double warmUpMs;
    int warmUpRuns;
    double measureMs;
    int measureRuns;
};

// Mean milliseconds per run over at least leastRuns runs and budgetMs.
double runFor(IAssembly& assembly, const CArray<CComVariant>& arguments, double budgetMs, int leastRuns)
{
    const CStopwatch stopwatch;
    int runs = 0;
    while (runs < leastRuns || stopwatch.ElapsedMs() < budgetMs) {
        assembly.Execute(arguments);
        ++runs;
    }
    return stopwatch.ElapsedMs() / runs;
}

// The host's procedure text has CR LF line ends; the scan of its head reads lines so.
std::string withCrLf(const std::string& text)
{
    std::string result;
    for (const char c : text) {
        if (c == '\n' && (result.empty() || result.back() != '\r'))
            result += '\r';
        result += c;
    }
    return result;
}

void measure(const SWorkloadArguments& workload)
{
    const CPtr<IDomain> domain = Service().CreateDomain(U("bench " + workload.key));
    const std::string source = withCrLf(FileText(workload.workload) + ScriptText("JScriptWorkload.driver.js.txt"));
    const CUnicodeString path = CompileOrThrow(*domain, U(source), *ProcedureParams(DNL_JScript, TParameters::TextAndCount));
    const CPtr<IAssembly> assembly = domain->LoadAssemblyNoLock(path, CUnicodeString(), CUnicodeString());
    const CUnicodeString checksum = U(workload.checksum);
    const CArray<CComVariant> arguments = TextAndCountArguments(checksum.Ptr(), 1);
    runFor(*assembly, arguments, workload.warmUpMs, workload.warmUpRuns);
    const double perRun = runFor(*assembly, arguments, workload.measureMs, workload.measureRuns);
    PrintResult(workload.key, perRun, "ms", "checksum " + workload.checksum);
}

} // namespace

int RunJScriptWorkload(int argc, char** argv)
{
    if (argc != 9) {
        PrintSkipped("jscript", "usage: ambrel_bench jscript WORKLOAD KEY CHECKSUM WARMUP_MS WARMUP_RUNS MEASURE_MS MEASURE_RUNS");
        return 2;
    }
    const SWorkloadArguments workload { argv[2], argv[3], argv[4], std::atof(argv[5]), std::atoi(argv[6]),
        std::atof(argv[7]), std::atoi(argv[8]) };
    const std::string failure = FailureOf([&] { measure(workload); });
    if (failure.empty())
        return 0;
    PrintSkipped(workload.key, failure);
    return 1;
}

} // namespace AmbrelBench

// "optimize": what the default code, which names the line of every failing statement, costs the loops
// of each language next to optimized code, both compiled in one process and run interleaved; then
// the warm compile of each language's procedure in both forms.
#include <cstdio>
#include <string>
#include <vector>

#include "Interleaved.h"
#include "LoopWorkloads.h"
#include "Modes.h"
#include "Procedures.h"
#include "ResultLines.h"
#include "Stopwatch.h"

namespace AmbrelBench {
namespace {

constexpr int Rounds = 7;
constexpr int Compiles = 40;

void measureLoop(const CLoopWorkload& workload)
{
    const CLoadedProcedure unoptimized(workload.language, workload.file, TParameters::TextAndCount);
    const CLoadedProcedure optimized(workload.language, workload.file, TParameters::TextAndCount, TCodeGeneration::Optimized);
    PrintInterleavedLoops(std::string("optimize/") + workload.key, workload, unoptimized, "default", optimized, "optimized", Rounds);
}

struct CCompileWorkload {
    const char* key;
    TDotNetLanguage language;
    const char* file;
};

const CCompileWorkload compiles[] = {
    { "csharp", DNL_CSharp, "Procedure.cs.txt" },
    { "vb", DNL_VisualBasic, "Procedure.vb.txt" },
    { "jscript", DNL_JScript, "Procedure.js.txt" },
};

// Mean of one compile, alternating the two forms compile by compile after a warm-up of each.
void measureCompile(const CCompileWorkload& workload)
{
    const CPtr<IDomain> domain = Service().CreateDomain(U(std::string("bench optimize ") + workload.key));
    const CUnicodeString source = U(ScriptText(workload.file));
    const CPtr<ICompilerParams> unoptimized = ProcedureParams(workload.language, TParameters::Text);
    const CPtr<ICompilerParams> optimized = ProcedureParams(workload.language, TParameters::Text, TCompileCache::Off, TCodeGeneration::Optimized);
    for (int i = 0; i < 5; ++i) {
        CompileOrThrow(*domain, source, *unoptimized);
        CompileOrThrow(*domain, source, *optimized);
    }
    double defaultMs = 0;
    double optimizedMs = 0;
    for (int i = 0; i < Compiles; ++i) {
        const CStopwatch first;
        CompileOrThrow(*domain, source, *unoptimized);
        defaultMs += first.ElapsedMs();
        const CStopwatch second;
        CompileOrThrow(*domain, source, *optimized);
        optimizedMs += second.ElapsedMs();
    }
    const std::string key = std::string("optimize/compile/") + workload.key;
    PrintResult(key + "/default", defaultMs / Compiles, "ms", "mean of " + std::to_string(Compiles) + ", interleaved");
    PrintResult(key + "/optimized", optimizedMs / Compiles, "ms", "mean of " + std::to_string(Compiles) + ", interleaved");
}

} // namespace

int RunCodeGeneration()
{
    for (const CLoopWorkload& workload : LoopWorkloads) {
        std::fprintf(stderr, "optimize: %s\n", workload.key);
        measureLoop(workload);
    }
    for (const CCompileWorkload& workload : compiles) {
        std::fprintf(stderr, "optimize: compile %s\n", workload.key);
        measureCompile(workload);
    }
    return 0;
}

} // namespace AmbrelBench

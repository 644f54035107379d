// CompileProcedure of the same 10-line procedure, repeated in one domain after a warm-up: compiled
// each time with the compile cache off, answered by the cache with it on.
#include <string>

#include <benchmark/benchmark.h>

#include "Failures.h"
#include "Procedures.h"

namespace AmbrelBench {
namespace {

// These run in the domain before the timed loop, so the first, slower compilations stay out of the
// result; with the cache on they also give it the chance to store the procedure.
constexpr int WarmUpCompilations = 20;
constexpr int MeasuredCompilations = 100;

// Compiles one source over and over in a single domain; domain, parameters and source text are
// made once, outside the timed loop.
void compileWarm(benchmark::State& state, TDotNetLanguage language, const char* scriptFile, TCompileCache cache)
{
    RunGuarded(state, [&] {
        const CPtr<IDomain> domain = Service().CreateDomain(U("compile warm"));
        const CPtr<ICompilerParams> params = ProcedureParams(language, TParameters::Text, cache);
        const CUnicodeString source = U(ScriptText(scriptFile));
        state.SetLabel(std::to_string(MeasuredCompilations) + " compilations after " + std::to_string(WarmUpCompilations)
            + " warm-up ones, one domain");
        for (int i = 0; i < WarmUpCompilations; ++i)
            CompileOrThrow(*domain, source, *params);
        for (auto _ : state)
            CompileOrThrow(*domain, source, *params);
    });
}

// The fixed iteration count stops Google Benchmark from choosing its own, so one run makes 20 +
// 100 = 120 compilations and the label stays true. Real time is reported instead of the CPU time
// of the calling thread.
void registerCompile(const char* name, TDotNetLanguage language, const char* scriptFile, TCompileCache cache = TCompileCache::Off)
{
    benchmark::RegisterBenchmark(name, compileWarm, language, scriptFile, cache)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(MeasuredCompilations)
        ->UseRealTime();
}

// The initializer runs during static initialization, which puts the benchmarks in the registry
// before main starts them.
[[maybe_unused]] const bool registered = [] {
    registerCompile("compile_warm/csharp", DNL_CSharp, "Procedure.cs.txt");
    registerCompile("compile_warm/vb", DNL_VisualBasic, "Procedure.vb.txt");
    registerCompile("compile_warm/jscript", DNL_JScript, "Procedure.js.txt");
    registerCompile("compile_hit/csharp", DNL_CSharp, "Procedure.cs.txt", TCompileCache::Used);
    registerCompile("compile_hit/jscript", DNL_JScript, "Procedure.js.txt", TCompileCache::Used);
    return true;
}();

} // namespace
} // namespace AmbrelBench

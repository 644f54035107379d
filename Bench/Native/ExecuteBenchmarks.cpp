// Execute of procedures compiled and loaded once: a no-op next to a bare call from native code into
// the managed half, and the same loops in C# and in JScript (typed and untyped).
#include <benchmark/benchmark.h>

#include "Failures.h"
#include "Procedures.h"
#include "Runtime/DotNetRuntime.h"

namespace AmbrelBench {
namespace {

constexpr int32_t IntegerLoopCount = 1000000;
constexpr int32_t StringLoopCount = 1000;

// Compiling and loading happen before the state loop and so stay out of the timing; each iteration
// is one Execute of the same assembly with the same arguments.
void executeProcedure(benchmark::State& state, TDotNetLanguage language, const char* scriptFile, int32_t count)
{
    RunGuarded(state, [&] {
        const CLoadedProcedure procedure(language, scriptFile, TParameters::TextAndCount);
        const CArray<CComVariant> arguments = TextAndCountArguments(u"ab", count);
        IAssembly& assembly = procedure.Assembly();
        // An untimed first run keeps one-time costs, such as just-in-time compilation, out of the
        // first measured iteration.
        assembly.Execute(arguments);
        for (auto _ : state)
            assembly.Execute(arguments);
    });
}

void callManagedNoOp(benchmark::State& state)
{
    RunGuarded(state, [&] {
        // The service is taken first so that the component is loaded before the managed function
        // table is read.
        Service();
        const auto noOperation = ManagedApi().noOperation;
        // DoNotOptimize keeps the compiler from discarding the unused result of the call.
        for (auto _ : state)
            benchmark::DoNotOptimize(noOperation());
    });
}

void registerExecute(const char* name, TDotNetLanguage language, const char* scriptFile, int32_t count,
    benchmark::TimeUnit unit)
{
    benchmark::RegisterBenchmark(name, executeProcedure, language, scriptFile, count)->Unit(unit)->UseRealTime();
}

// The initializer runs during static initialization, so the benchmarks are registered before main
// asks the library to run them. The returned true only gives the constant a value.
[[maybe_unused]] const bool registered = [] {
    registerExecute("execute/noop", DNL_CSharp, "NoOp.cs.txt", 1, benchmark::kNanosecond);
    // No unit is set here, so the library's default applies, nanoseconds unless a flag changes it,
    // which matches the no-op Execute above.
    benchmark::RegisterBenchmark("native_call/noop", callManagedNoOp)->UseRealTime();

    // The three integer variants share one count, and so do the three string variants, so times
    // compare within a group but not between the groups.
    registerExecute("loop/integer/csharp", DNL_CSharp, "IntegerLoop.cs.txt", IntegerLoopCount, benchmark::kMillisecond);
    registerExecute("loop/integer/jscript_typed", DNL_JScript, "IntegerLoop.typed.js.txt", IntegerLoopCount,
        benchmark::kMillisecond);
    registerExecute("loop/integer/jscript_untyped", DNL_JScript, "IntegerLoop.untyped.js.txt", IntegerLoopCount,
        benchmark::kMillisecond);
    registerExecute("loop/string/csharp", DNL_CSharp, "StringLoop.cs.txt", StringLoopCount, benchmark::kMillisecond);
    registerExecute("loop/string/jscript_typed", DNL_JScript, "StringLoop.typed.js.txt", StringLoopCount,
        benchmark::kMillisecond);
    registerExecute("loop/string/jscript_untyped", DNL_JScript, "StringLoop.untyped.js.txt", StringLoopCount,
        benchmark::kMillisecond);
    return true;
}();

} // namespace
} // namespace AmbrelBench

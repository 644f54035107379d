/*
 * Times the first creation of the service and then the first C# compilation in the process, so the
 * load figure has meaning just when nothing has called Service() before. A positive idle time
 * replaces the load result with a sleep. A failure at any step becomes a skipped line and exit
 * code 1.
 */
#include <chrono>
#include <string>
#include <thread>

#include "Failures.h"
#include "Modes.h"
#include "Procedures.h"
#include "ResultLines.h"
#include "Stopwatch.h"

namespace AmbrelBench {

int RunColdStart(int idleMs)
{
    const std::string failure = FailureOf([idleMs] {
        const CStopwatch loading;
        Service();
        if (idleMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(idleMs));
        else
            PrintResult("cold/load", loading.ElapsedMs(), "ms", "module load, runtime start, service");

        // Script text, domain and parameters are prepared before the second stopwatch starts,
        // which keeps them out of the compile time.
        const CUnicodeString source = U(ScriptText("Procedure.cs.txt"));
        const CPtr<IDomain> domain = Service().CreateDomain(U("cold"));
        const CPtr<ICompilerParams> params = ProcedureParams(DNL_CSharp, TParameters::Text);
        const CStopwatch compiling;
        CompileOrThrow(*domain, source, *params);
        if (idleMs > 0)
            PrintResult("cold/compile_after_idle/csharp", compiling.ElapsedMs(), "ms",
                std::to_string(idleMs) + " ms after the service was created");
        else
            PrintResult("cold/compile/csharp", compiling.ElapsedMs(), "ms", "right after the service was created");
    });
    if (failure.empty())
        return 0;
    PrintSkipped("cold", failure);
    return 1;
}

} // namespace AmbrelBench

#include "Failures.h"
#include "Modes.h"
#include "Procedures.h"
#include "ResultLines.h"
#include "Stopwatch.h"

namespace AmbrelBench {

int RunColdStart()
{
    const std::string failure = FailureOf([] {
        const CStopwatch loading;
        Service();
        PrintResult("cold/load", loading.ElapsedMs(), "ms", "module load, runtime start, service");

        const CUnicodeString source = U(ScriptText("Procedure.cs.txt"));
        const CPtr<IDomain> domain = Service().CreateDomain(U("cold"));
        const CPtr<ICompilerParams> params = ProcedureParams(DNL_CSharp, TParameters::Text);
        const CStopwatch compiling;
        CompileOrThrow(*domain, source, *params);
        PrintResult("cold/compile/csharp", compiling.ElapsedMs(), "ms");
    });
    if (failure.empty())
        return 0;
    PrintSkipped("cold", failure);
    return 1;
}

} // namespace AmbrelBench

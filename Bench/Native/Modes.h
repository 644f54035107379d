// The modes of the bench program besides its benchmarks; each returns the process exit code.
#pragma once

namespace AmbrelBench {

// "cold": the module load with the runtime start, then the first compilation, in this fresh process.
int RunColdStart();

// "memory": the resident set after 100 and after 10 000 domain cycles.
int RunMemoryGrowth();

// "jscript": one workload of Bench/jscript run as an untyped JScript procedure.
int RunJScriptWorkload(int argc, char** argv);

// "checks": the loops with and without the compiled-in interrupt checks, then the interrupt latency.
int RunScriptChecks();

} // namespace AmbrelBench

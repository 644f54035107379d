// The modes of the bench program besides its benchmarks; each returns the process exit code.
#pragma once

#include <string>
#include <vector>

namespace AmbrelBench {

// "cold [IDLE_MS]": the module load with the runtime start, then the first compilation, in this fresh
// process; with IDLE_MS, the compilation starts that long after the service was created.
int RunColdStart(int idleMs);

// "memory": the resident set after 100, 5 000 and 20 000 domain cycles.
int RunMemoryGrowth();

// "threads N": domain cycles per second on N threads at once, each thread with its own domains.
int RunThreadedCycles(int threads);

// "turnover [SECONDS] [THREADS]": domain cycles per second on THREADS threads (16) for SECONDS (120),
// unpaced, in three languages, with the peaks of the process's mappings and resident set.
int RunTurnover(int seconds, int threads);

// "rounds [ROUNDS] [DOMAINS]": ROUNDS (4) rounds of DOMAINS (1 000) live domains released together;
// the time of a release on the releasing thread and the resident set after each round.
int RunReleaseRounds(int rounds, int domains);

// "live [COUNT...]": domains kept alive up to each COUNT (1 1000 5000): the resident set, the memory per live
// domain and the first Execute in a new domain at each count.
int RunLiveDomains(const std::vector<int>& counts);

// "stages [CYCLES] [jscript]": the time of each step of a domain cycle, median with min-max over CYCLES
// cycles; with jscript the procedure is untyped JScript, the execute step its first run in the domain.
int RunCycleStages(int cycles, bool jscript);

// "jscript": one workload of Bench/jscript run as an untyped JScript procedure.
int RunJScriptWorkload(int argc, char** argv);

// "checks": the loops with and without the compiled-in interrupt checks, then the interrupt latency.
int RunScriptChecks();

// "optimize": the loops and compiles of each language in the default code and in optimized code, interleaved.
int RunCodeGeneration();

// "sizes DIR [PART]": warm compiles of generated C# and VB procedures and sources of 10 to 10 000 lines, the
// texts written to DIR for the Roslyn peer; with PART, only the scripts whose key contains it.
int RunSizedCompiles(const std::string& directory, const std::string& only);

// "typed": the typed JScript loops and the same loops in C#, interleaved in one process.
int RunTypedLoops();

} // namespace AmbrelBench

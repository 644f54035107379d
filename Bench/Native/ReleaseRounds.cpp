// Rounds of many live domains released together, as a host that gives each document its own
// domain lives them: each round creates DOMAINS domains, compiles, loads and runs a small procedure
// in each, then releases them all. Reports the time a release takes on the releasing thread and
// the resident set a few seconds after each round, with nothing forcing a collection.
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Failures.h"
#include "Modes.h"
#include "ProcessMemory.h"
#include "Procedures.h"
#include "ResultLines.h"
#include "Stopwatch.h"

namespace AmbrelBench {
namespace {

// What the component may do in the background after a round before the resident set is read.
constexpr auto Settle = std::chrono::seconds(3);

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(fraction * static_cast<double>(values.size())))];
}

void measure(int rounds, int domains)
{
    const CUnicodeString source = U(ScriptText("Procedure.cs.txt"));
    const CPtr<ICompilerParams> params = ProcedureParams(DNL_CSharp, TParameters::TextAndCount, TCompileCache::Used);
    const CArray<CComVariant> arguments = TextAndCountArguments(u"text", 1);
    const std::string count = std::to_string(domains);
    std::vector<double> releases;
    for (int round = 1; round <= rounds; ++round) {
        std::vector<CPtr<IDomain>> live;
        for (int i = 0; i < domains; ++i) {
            CPtr<IDomain> domain = Service().CreateDomain(U("round"));
            const CUnicodeString path = CompileOrThrow(*domain, source, *params);
            domain->LoadAssemblyNoLock(path, CUnicodeString(), CUnicodeString())->Execute(arguments);
            live.push_back(std::move(domain));
        }
        for (CPtr<IDomain>& domain : live) {
            const CStopwatch release;
            domain.Release();
            releases.push_back(release.ElapsedMs() * 1000);
        }
        std::this_thread::sleep_for(Settle);
        PrintResult("rounds/rss/" + std::to_string(round), ResidentSetKiB() / 1024.0, "MiB",
            count + " domains created (compile answered by the cache, load, execute) and released, then "
                + std::to_string(Settle.count()) + " s without a forced collection");
    }
    const std::string note = "of " + std::to_string(releases.size()) + " releases on the releasing thread";
    PrintResult("rounds/release/median", percentile(releases, 0.5), "us", note);
    PrintResult("rounds/release/p99", percentile(releases, 0.99), "us", note);
    PrintResult("rounds/release/max", percentile(releases, 1), "us", note);
}

} // namespace

int RunReleaseRounds(int rounds, int domains)
{
    const std::string failure = FailureOf([&] { measure(rounds, domains); });
    if (failure.empty())
        return 0;
    PrintSkipped("rounds", failure);
    return 1;
}

} // namespace AmbrelBench

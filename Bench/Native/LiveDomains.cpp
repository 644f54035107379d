// Many domains alive at once, as a host that gives each document its own domain keeps them: the
// live set grows to each count of COUNTS, every domain compiling (answered by the cache), loading
// and running a small procedure. At each count: the resident set after forced collections, what one
// more live domain costs on average, and the first Execute in a new domain (median of a few probes
// created, run and released there).
#include <algorithm>
#include <string>
#include <vector>

#include "Failures.h"
#include "Modes.h"
#include "ProcessMemory.h"
#include "Procedures.h"
#include "ResultLines.h"
#include "Runtime/DotNetRuntime.h"
#include "Runtime/ManagedConversion.h"
#include "Stopwatch.h"

namespace AmbrelBench {
namespace {

constexpr int WarmUpDomains = 20;
constexpr int Probes = 21;

class CLiveSet {
public:
    CLiveSet()
        : source(U(ScriptText("Procedure.cs.txt")))
        , params(ProcedureParams(DNL_CSharp, TParameters::TextAndCount, TCompileCache::Used))
        , arguments(TextAndCountArguments(u"text", 1))
    {
    }

    // Creates a domain, compiles, loads; returns the domain and the milliseconds of its first Execute.
    std::pair<CPtr<IDomain>, double> NewDomain() const
    {
        CPtr<IDomain> domain = Service().CreateDomain(U("live"));
        const CUnicodeString path = CompileOrThrow(*domain, source, *params);
        const CPtr<IAssembly> assembly = domain->LoadAssemblyNoLock(path, CUnicodeString(), CUnicodeString());
        const CStopwatch execute;
        assembly->Execute(arguments);
        return { std::move(domain), execute.ElapsedMs() };
    }

    void GrowTo(size_t count)
    {
        while (live.size() < count)
            live.push_back(NewDomain().first);
    }

    size_t Count() const { return live.size(); }

private:
    CUnicodeString source;
    CPtr<ICompilerParams> params;
    CArray<CComVariant> arguments;
    std::vector<CPtr<IDomain>> live;
};

// Forces the collections that free unloaded domains, then reads the resident set.
double collectedResidentSetMiB()
{
    int32_t left = 0;
    CallManaged(ManagedApi().liveUnloadedContexts, 1, &left);
    return static_cast<double>(ResidentSetKiB()) / 1024.0;
}

double medianFirstExecuteMs(const CLiveSet& set)
{
    std::vector<double> times;
    for (int i = 0; i < Probes; ++i)
        times.push_back(set.NewDomain().second);
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void measure(const std::vector<int>& counts)
{
    CLiveSet set;
    for (int i = 0; i < WarmUpDomains; ++i)
        set.NewDomain();
    set.GrowTo(1);
    const double baseMiB = collectedResidentSetMiB();
    for (const int count : counts) {
        set.GrowTo(static_cast<size_t>(count));
        const double rss = collectedResidentSetMiB();
        const std::string n = std::to_string(count);
        PrintResult("live/rss/" + n, rss, "MiB", n + " live domains, each with Procedure.cs.txt compiled (cache), loaded and run; after forced collections");
        if (count > 1)
            PrintResult("live/per_domain/" + n, (rss - baseMiB) / (count - 1), "MiB",
                "(RSS at " + n + " - RSS at 1) / " + std::to_string(count - 1));
        PrintResult("live/first_execute/" + n, medianFirstExecuteMs(set), "ms",
            "first Execute in a new domain with " + n + " alive, median of " + std::to_string(Probes));
    }
}

} // namespace

int RunLiveDomains(const std::vector<int>& counts)
{
    const std::string failure = FailureOf([&] { measure(counts); });
    if (failure.empty())
        return 0;
    PrintSkipped("live", failure);
    return 1;
}

} // namespace AmbrelBench

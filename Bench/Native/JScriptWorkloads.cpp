// "jscript": one workload of Bench/jscript compiled as an untyped JScript procedure, loaded once and
// executed repeatedly, each run checked against the checksum another engine gave. A workload of a real
// program first runs its prelude and its libraries once, each a procedure of its own in the same domain,
// which leave what they define on the domain's global object.
#include <cstdlib>
#include <cstring>
#include <vector>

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
    double warmUpMs = 0;
    int warmUpRuns = 0;
    double measureMs = 0;
    int measureRuns = 0;
    bool fastMode = true;
    std::string prelude;
    std::vector<std::string> libraries;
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

int lineCount(const std::string& text)
{
    int lines = 1;
    for (const char c : text)
        lines += c == '\n' ? 1 : 0;
    return lines;
}

class CWorkloadDomain {
public:
    CWorkloadDomain(const SWorkloadArguments& workload)
        : domain(Service().CreateDomain(U("bench " + workload.key)))
        , params(ProcedureParams(DNL_JScript, TParameters::TextAndCount))
    {
        if (auto* options = dynamic_cast<ICompileOptions*>(params.Ptr()))
            options->SetUsesJScriptFastMode(workload.fastMode);
    }

    CPtr<IAssembly> Load(const std::string& source) const
    {
        const CUnicodeString path = CompileOrThrow(*domain, U(withCrLf(source)), *params);
        return domain->LoadAssemblyNoLock(path, CUnicodeString(), CUnicodeString());
    }

private:
    CPtr<IDomain> domain;
    CPtr<ICompilerParams> params;
};

void measure(const SWorkloadArguments& workload)
{
    const CWorkloadDomain domain(workload);
    std::string librarySource;
    for (const std::string& library : workload.libraries)
        librarySource += (librarySource.empty() ? "" : "\n") + FileText(library);
    if (!librarySource.empty()) {
        // The first compilation of the process: what a host's first compile of the program costs.
        const CStopwatch compiling;
        const CPtr<IAssembly> libraries = domain.Load(librarySource);
        PrintResult(workload.key + "/compile", compiling.ElapsedMs(), "ms", std::to_string(lineCount(librarySource)) + " lines");
        const CUnicodeString sourceText = U(librarySource);
        domain.Load("librarySource = text;\n" + workload.prelude)->Execute(TextAndCountArguments(sourceText.Ptr(), 1));
        libraries->Execute(TextAndCountArguments(u"", 1));
    }
    const CPtr<IAssembly> assembly = domain.Load(FileText(workload.workload) + ScriptText("JScriptWorkload.driver.js.txt"));
    const CUnicodeString checksum = U(workload.checksum);
    const CArray<CComVariant> arguments = TextAndCountArguments(checksum.Ptr(), 1);
    PrintResult(workload.key + "/first", runFor(*assembly, arguments, 0, 1), "ms");
    runFor(*assembly, arguments, workload.warmUpMs, workload.warmUpRuns);
    const double perRun = runFor(*assembly, arguments, workload.measureMs, workload.measureRuns);
    PrintResult(workload.key, perRun, "ms", "checksum " + workload.checksum);
}

} // namespace

int RunJScriptWorkload(int argc, char** argv)
{
    if (argc < 9 || (argc > 9 && std::strcmp(argv[9], "fast") != 0 && std::strcmp(argv[9], "no-fast") != 0)) {
        PrintSkipped("jscript", "usage: ambrel_bench jscript WORKLOAD KEY CHECKSUM WARMUP_MS WARMUP_RUNS MEASURE_MS MEASURE_RUNS"
                                " [fast|no-fast [PRELUDE [LIBRARY...]]]");
        return 2;
    }
    SWorkloadArguments workload;
    workload.workload = argv[2];
    workload.key = argv[3];
    workload.checksum = argv[4];
    workload.warmUpMs = std::atof(argv[5]);
    workload.warmUpRuns = std::atoi(argv[6]);
    workload.measureMs = std::atof(argv[7]);
    workload.measureRuns = std::atoi(argv[8]);
    workload.fastMode = argc <= 9 || std::strcmp(argv[9], "fast") == 0;
    if (argc > 10)
        workload.prelude = argv[10];
    for (int i = 11; i < argc; ++i)
        workload.libraries.emplace_back(argv[i]);
    const std::string failure = FailureOf([&] { measure(workload); });
    if (failure.empty())
        return 0;
    PrintSkipped(workload.key, failure);
    return 1;
}

} // namespace AmbrelBench

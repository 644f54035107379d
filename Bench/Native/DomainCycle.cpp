/*
 * Takes one script procedure through the whole life of a domain and can time each of the five
 * steps. The constructor prepares source, parameters and arguments once, then a probe settles
 * whether cycles execute the procedure and whether they share one compiled file. Each run only
 * reads that state, so cycles can be repeated on the same object.
 */
#include "DomainCycle.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "Failures.h"
#include "Procedures.h"
#include "Stopwatch.h"

namespace AmbrelBench {
namespace {

std::string newScratchDirectory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "ambrel-bench-XXXXXX").string();
    // mkdtemp overwrites the six X characters in the string's own buffer, so pattern names the new
    // directory once the call succeeds.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("Cannot create a scratch directory under " + pattern + ".");
    return pattern;
}

} // namespace

CDomainCycle::CDomainCycle(bool compileEachTime, bool inPlace, TDotNetLanguage language, const char* script)
    : compileEachTime(compileEachTime)
    , inPlace(inPlace)
    , source(U(ScriptText(script)))
    , params(ProcedureParams(language, TParameters::TextAndCount))
    , arguments(TextAndCountArguments(u"text", 1))
{
    probe();
}

CDomainCycle::~CDomainCycle()
{
    if (scratchDirectory.empty())
        return;
    // The error_code overload keeps file system errors from being thrown, which would terminate
    // the program from a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(scratchDirectory, ignored);
}

// Compiles once to learn whether Execute runs, and keeps the file when cycles reuse it.
void CDomainCycle::probe()
{
    const CPtr<IDomain> domain = Service().CreateDomain(U("cycle probe"));
    const CUnicodeString path = CompileOrThrow(*domain, source, *params);
    // Loading is guarded together with Execute, so the note may hold the message of either.
    const std::string failure = FailureOf([&] {
        domain->LoadAssemblyNoLock(path, CUnicodeString(), CUnicodeString())->Execute(arguments);
    });
    if (!failure.empty()) {
        executes = false;
        note = "without Execute: " + failure;
    }
    if (compileEachTime)
        return;
    // Cycles load a copy in a directory that this object owns and its destructor removes.
    scratchDirectory = newScratchDirectory();
    const std::filesystem::path copy = std::filesystem::path(scratchDirectory) / std::filesystem::path(Utf8(path)).filename();
    std::filesystem::copy_file(Utf8(path), copy);
    compiledFile = U(copy.string());
}

void CDomainCycle::Run(TStageTimes* times) const
{
    CStopwatch stage;
    const auto stageDone = [&](size_t index) {
        if (times != nullptr)
            (*times)[index] = stage.ElapsedMs();
        // Restarting the watch after the time is stored keeps steps from overlapping.
        stage = CStopwatch();
    };
    CPtr<IDomain> domain = Service().CreateDomain(U("cycle"));
    stageDone(0);
    const CUnicodeString path = compileEachTime ? CompileOrThrow(*domain, source, *params) : compiledFile;
    stageDone(1);
    CPtr<IAssembly> assembly =
        inPlace ? domain->LoadAssembly(path) : domain->LoadAssemblyNoLock(path, CUnicodeString(), CUnicodeString());
    stageDone(2);
    if (executes)
        assembly->Execute(arguments);
    stageDone(3);
    // Explicit releases, assembly before domain, put their cost into the last step instead of the
    // end of the scope.
    assembly.Release();
    domain.Release();
    stageDone(4);
}

std::string CDomainCycle::Steps() const
{
    return std::string("create") + (compileEachTime ? " + compile" : "") + (inPlace ? " + load in place" : " + load") + (executes ? " + execute" : "")
        + " + release";
}

} // namespace AmbrelBench

// "sizes DIR [PART]": warm compiles of generated C# and VB scripts of 10 to 10 000 lines, procedures and whole
// sources, in the default (unoptimized) code and with the compile cache off, as the Roslyn peer compiles the same texts (it reads
// them from DIR, where this writes them). After 3 rounds of every script up to 1 000 lines, each size: a mean over a number of compiles that shrinks with
// the size, after warm-up compiles; then the 1 000-line scripts with and without the
// interrupt checks, alternating. With PART, only the scripts whose key
// contains it.
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

#include "Runtime/DotNetRuntime.h"
#include "Modes.h"
#include "Procedures.h"
#include "ResultLines.h"
#include "SizedScripts.h"
#include "Stopwatch.h"

namespace AmbrelBench {
namespace {

constexpr int CheckedLines = 1000;
constexpr int WarmUpLines = 1000;
constexpr int WarmUpRounds = 3;

int compilesFor(int lines)
{
    return lines <= 10 ? 100 : lines <= 100 ? 40 : lines <= 1000 ? 10 : 3;
}

void writeText(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file)
        throw std::runtime_error("Cannot write " + path + ".");
}

std::string fileNameOf(const CSizedScript& script)
{
    std::string name = script.Key();
    for (char& c : name)
        c = c == '/' ? '-' : c;
    return name + ".txt";
}

CPtr<ICompilerParams> paramsFor(const CSizedScript& script)
{
    const TDotNetLanguage language = script.language == TSizedLanguage::CSharp ? DNL_CSharp : DNL_VisualBasic;
    if (script.form == TSizedForm::Procedure)
        return ProcedureParams(language, TParameters::Text);
    CPtr<ICompilerParams> params = Service().CreateCompilerParams(language);
    auto& options = dynamic_cast<ICompileOptions&>(*params);
    options.SetUsesCompileCache(false);
    return params;
}

void compile(IDomain& domain, const CSizedScript& script, const CUnicodeString& text, const ICompilerParams& params)
{
    if (script.form == TSizedForm::Procedure) {
        CompileOrThrow(domain, text, params);
        return;
    }
    CArray<CCompilerError> errors;
    if (domain.CompileAssembly(text, &params, errors).IsEmpty())
        throw std::runtime_error("The source " + script.Key() + " did not compile: " + (errors.IsEmpty() ? "" : Utf8(errors[0].message)));
}

double meanCompileMs(IDomain& domain, const CSizedScript& script)
{
    const CUnicodeString text = U(script.Text());
    const CPtr<ICompilerParams> params = paramsFor(script);
    const int compiles = compilesFor(script.lines);
    for (int i = 0; i < 1 + compiles / 5; ++i)
        compile(domain, script, text, *params);
    const CStopwatch stopwatch;
    for (int i = 0; i < compiles; ++i)
        compile(domain, script, text, *params);
    return stopwatch.ElapsedMs() / compiles;
}

// The mean of one compile with and without the interrupt checks, alternating compile by compile, the
// order turning each round (with, without, without, with, ...) so that neither always follows the other.
void measureChecks(IDomain& domain, const CSizedScript& script)
{
    const CUnicodeString text = U(script.Text());
    const CPtr<ICompilerParams> params = paramsFor(script);
    const int compiles = 2 * compilesFor(script.lines);
    double ms[2] = { 0, 0 };
    auto timedCompile = [&](bool checks, bool counted) {
        ManagedApi().setScriptChecks(checks ? 1 : 0);
        const CStopwatch stopwatch;
        compile(domain, script, text, *params);
        if (counted)
            ms[checks ? 1 : 0] += stopwatch.ElapsedMs();
    };
    try {
        for (int i = -2; i < compiles; ++i) {
            const bool checkedFirst = i % 2 == 0;
            timedCompile(checkedFirst, i >= 0);
            timedCompile(!checkedFirst, i >= 0);
        }
    } catch (...) {
        ManagedApi().setScriptChecks(1);
        throw;
    }
    ManagedApi().setScriptChecks(1);
    const std::string note = "mean of " + std::to_string(compiles) + ", cache off, alternating, the order turning each round, ";
    PrintResult("sized/" + script.Key() + "/checked", ms[1] / compiles, "ms", note + "with the unchecked compile");
    PrintResult("sized/" + script.Key() + "/unchecked", ms[0] / compiles, "ms", note + "with the checked compile");
}

std::string noteFor(const CSizedScript& script)
{
    const int compiles = compilesFor(script.lines);
    return "mean of " + std::to_string(compiles) + " after " + std::to_string(1 + compiles / 5) + ", cache off";
}

} // namespace

int RunSizedCompiles(const std::string& directory, const std::string& only)
{
    const CPtr<IDomain> domain = Service().CreateDomain(U("bench sizes"));
    // The compiler's code tiered up on every kind of script before the first is measured.
    std::fprintf(stderr, "sizes: warming up\n");
    for (int round = 0; round < WarmUpRounds; ++round)
        for (const CSizedScript& script : SizedScripts())
            if (script.lines <= WarmUpLines)
                compile(*domain, script, U(script.Text()), *paramsFor(script));
    for (const CSizedScript& script : SizedScripts()) {
        if (script.Key().find(only) == std::string::npos)
            continue;
        writeText(directory + "/" + fileNameOf(script), script.Text());
        std::fprintf(stderr, "sizes: %s\n", script.Key().c_str());
        PrintResult("sized/" + script.Key(), meanCompileMs(*domain, script), "ms", noteFor(script));
    }
    for (const TSizedForm form : { TSizedForm::Procedure, TSizedForm::Source })
        for (const TSizedLanguage language : { TSizedLanguage::CSharp, TSizedLanguage::VisualBasic }) {
            const CSizedScript script { language, form, CheckedLines };
            if (script.Key().find(only) == std::string::npos)
                continue;
            std::fprintf(stderr, "sizes: %s with and without the checks\n", script.Key().c_str());
            measureChecks(*domain, script);
        }
    return 0;
}

} // namespace AmbrelBench

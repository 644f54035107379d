// "typed": the typed JScript loops next to the same loops in C#, both loaded in one process and
// executed interleaved, with the ratio of the medians.
#include <cstdio>
#include <string>
#include <vector>

#include "Failures.h"
#include "Interleaved.h"
#include "Modes.h"
#include "Procedures.h"
#include "ResultLines.h"

namespace AmbrelBench {
namespace {

constexpr int Rounds = 9;

struct CLoopPair {
    const char* key;
    const char* csharpFile;
    const char* jscriptFile;
    int32_t count;
    int executesPerRound;
};

const CLoopPair loops[] = {
    { "integer", "IntegerLoop.cs.txt", "IntegerLoop.typed.js.txt", 1000000, 20 },
    { "string", "StringLoop.cs.txt", "StringLoop.typed.js.txt", 1000, 100 },
};

// Loads both procedures before timing, then has Interleave run them with the same arguments and
// fill one vector of times per language. An exception leaves before either result is printed, so a
// pair yields both lines or none.
void measureLoop(const CLoopPair& loop)
{
    const CLoadedProcedure csharp(DNL_CSharp, loop.csharpFile, TParameters::TextAndCount);
    const CLoadedProcedure jscript(DNL_JScript, loop.jscriptFile, TParameters::TextAndCount);
    const CArray<CComVariant> arguments = TextAndCountArguments(u"ab", loop.count);
    std::vector<double> csharpTimes;
    std::vector<double> jscriptTimes;
    Interleave(csharp.Assembly(), jscript.Assembly(), arguments, loop.executesPerRound, Rounds, csharpTimes, jscriptTimes);
    const CSpread csharpSpread = SpreadOf(csharpTimes);
    const CSpread jscriptSpread = SpreadOf(jscriptTimes);
    char ratio[48];
    // Medians of 12 ms for JScript and 10 ms for C# give "; 1.20x C#"; above 1 means JScript was
    // slower. The leading separator is there because the text is appended to the JScript note.
    std::snprintf(ratio, sizeof ratio, "; %.2fx C#", jscriptSpread.median / csharpSpread.median);
    const std::string key = std::string("typed/") + loop.key;
    PrintResult(key + "/csharp", csharpSpread.median, "ms", NoteOf(csharpSpread, "ms"));
    PrintResult(key + "/jscript_typed", jscriptSpread.median, "ms", NoteOf(jscriptSpread, "ms") + ratio);
}

} // namespace

int RunTypedLoops()
{
    for (const CLoopPair& loop : loops) {
        std::fprintf(stderr, "typed: %s\n", loop.key);
        // Each pair is guarded separately, so a failure becomes a skipped line and the next pair
        // still runs; the return value stays 0 either way.
        const std::string failure = FailureOf([&] { measureLoop(loop); });
        if (!failure.empty())
            PrintSkipped(std::string("typed/") + loop.key, failure);
    }
    return 0;
}

} // namespace AmbrelBench

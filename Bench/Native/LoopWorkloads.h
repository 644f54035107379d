// The loops of Bench/scripts that the interleaved comparisons execute, in every language.
#pragma once

#include <cstdint>
#include <string>

#include "Component.h"
#include "Procedures.h"

namespace AmbrelBench {

struct CLoopWorkload {
    const char* key;
    TDotNetLanguage language;
    const char* file;
    int32_t count;
    int executesPerRound;
};

inline constexpr CLoopWorkload LoopWorkloads[] = {
    { "integer/csharp", DNL_CSharp, "IntegerLoop.cs.txt", 1000000, 20 },
    { "integer/vb", DNL_VisualBasic, "IntegerLoop.vb.txt", 1000000, 20 },
    { "integer/jscript_typed", DNL_JScript, "IntegerLoop.typed.js.txt", 1000000, 20 },
    { "integer/jscript_untyped", DNL_JScript, "IntegerLoop.untyped.js.txt", 1000000, 5 },
    { "string/csharp", DNL_CSharp, "StringLoop.cs.txt", 1000, 50 },
    { "string/vb", DNL_VisualBasic, "StringLoop.vb.txt", 1000, 50 },
    { "string/jscript_typed", DNL_JScript, "StringLoop.typed.js.txt", 1000, 50 },
    { "string/jscript_untyped", DNL_JScript, "StringLoop.untyped.js.txt", 1000, 50 },
};

// The two forms of one loop executed interleaved, Rounds rounds; prints KEY/FIRSTNAME and KEY/SECONDNAME,
// each the median ms per execute with its spread.
void PrintInterleavedLoops(const std::string& key, const CLoopWorkload& workload, const CLoadedProcedure& first,
    const char* firstName, const CLoadedProcedure& second, const char* secondName, int rounds);

} // namespace AmbrelBench

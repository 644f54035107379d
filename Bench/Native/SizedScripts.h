// Generated scripts of a given size, written like ordinary script code: per 10 lines some arithmetic,
// string calls, an if and a for loop. The same text feeds the component and the Roslyn peer.
#pragma once

#include <string>
#include <vector>

namespace AmbrelBench {

enum class TSizedLanguage { CSharp, VisualBasic };

// A procedure body (what CompileProcedure takes) or a whole source (a class of methods, for CompileAssembly).
enum class TSizedForm { Procedure, Source };

struct CSizedScript {
    TSizedLanguage language;
    TSizedForm form;
    int lines;

    // "csharp/procedure/1000": the measurement's key and, with '-' for '/', the peer's file name.
    std::string Key() const;
    std::string Text() const;
};

// Every measured script: both languages and forms at 10, 100, 1 000 and 10 000 lines.
std::vector<CSizedScript> SizedScripts();

} // namespace AmbrelBench

// The "#:" lines that open a C# file-based program.
#pragma once

#include <cstdio>

#include "CommandLine.h"
#include "ScriptFile.h"

namespace AmbrelTool {

// Reads the "#:" directives before a C# script's first code (blank lines and // comments may come
// between them) and leaves their lines empty, so that every position stays. "#:property Optimize=true"
// (or false) sets --optimize; any other directive is an error at its line, printed to `diagnostics`
// as the compiler's are. Returns false when there was one.
bool TakeDirectives(CCommandLine& line, CScript& script, std::FILE* diagnostics);

} // namespace AmbrelTool

// The directive lines that open a script: "#:" in C#, "'#:" in VB, "//#:" in JScript.
#pragma once

#include <cstdio>

#include "CommandLine.h"
#include "ScriptFile.h"

namespace AmbrelTool {

// Reads the directives before a script's first code (blank lines and comments may come between them)
// and leaves their lines empty, so that every position stays. "package Name@Version" adds to the
// packages to restore; "property Name=Value" sets LangVersion, Nullable, AllowUnsafeBlocks or
// Optimize. Any other directive, a bad value, and a directive after the first code are errors at their
// line, printed to `diagnostics` as the compiler's are. Returns false when there was one.
bool TakeDirectives(CCommandLine& line, CScript& script, std::FILE* diagnostics);

} // namespace AmbrelTool

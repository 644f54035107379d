// Compiling a script as the command line describes it.
#pragma once

#include <cstdio>
#include <string>

#include <Ambrel/DotNetSupport.h>

#include "CommandLine.h"
#include "ScriptFile.h"

namespace AmbrelTool {

// Compiles into the domain's directory, with Ambrel.Host.dll among the references, and prints every
// diagnostic to `diagnostics` as "FILE(line,col): error|warning: message". Returns the assembly's
// path, or the empty text when the compiler reported errors.
Ambrel::CUnicodeString CompileScript(const CCommandLine& line, const CScript& script, Ambrel::IDotNetSupport& service,
    Ambrel::IDomain& domain, std::FILE* diagnostics);

// Copies the compiled assembly, and its symbols when there are any, into the directory (created when missing).
void KeepCompiledAssembly(const Ambrel::CUnicodeString& assemblyPath, const std::string& directory);

} // namespace AmbrelTool

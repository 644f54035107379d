// The commands: each returns the tool's exit code or throws a CToolError.
#pragma once

#include "CommandLine.h"

namespace AmbrelTool {

// Prints the tool's version and the .NET runtime's.
int Version();

// Compiles the script and prints its diagnostics to standard output.
int Check(CCommandLine line);

// Compiles the script into a fresh domain and runs Main.Execute with the converted arguments;
// diagnostics and failures go to standard error.
int Run(CCommandLine line);

// Prints the assembly's identity, one "key: value" per line.
int Info(const CCommandLine& line);

} // namespace AmbrelTool

// Questions the tool asks inside a script domain, answered by its probe assembly.
#pragma once

#include <string>
#include <vector>

#include <Ambrel/DotNetSupport.h>

#include "CommandLine.h"

namespace AmbrelTool {

// The probe is loaded into the domain at the first question. The domain must find Ambrel.Host.dll.
class CProbe {
public:
    explicit CProbe(Ambrel::IDomain& domain);

    // The .NET runtime that runs the domain's code: ".NET 10.0.1".
    std::string RuntimeDescription();

    // Environment.ExitCode as the scripts of the process left it.
    int ScriptExitCode();

    // The parameters of Main.Execute in an assembly loaded into the domain. Throws a CToolError for
    // a parameter whose type the tool cannot pass.
    std::vector<CDeclaredParameter> EntryParameters(const Ambrel::IAssembly& assembly);

private:
    std::string ask(const std::string& question);

    Ambrel::IDomain& domain;
    Ambrel::CPtr<Ambrel::IAssembly> probe;
};

} // namespace AmbrelTool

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

    // The process takes the script's identity, as a program run by the dotnet command has it:
    // AppContext's EntryPointFilePath and EntryPointFileDirectoryPath (unless the script is read
    // from standard input, "-"), AppContext.BaseDirectory its directory, and
    // Environment.GetCommandLineArgs() the script's path and then its arguments.
    void TakeIdentity(const std::string& scriptFile, const std::vector<std::string>& arguments);

    // Runs the handlers the script added to AppDomain.ProcessExit, each at most once however often
    // asked and from whichever thread. What a handler throws comes back as the component's exception.
    void RunProcessExitHandlers();

private:
    std::string ask(const std::string& question, std::vector<std::string> hostArguments = {});

    Ambrel::IDomain& domain;
    Ambrel::CPtr<Ambrel::IAssembly> probe;
};

} // namespace AmbrelTool

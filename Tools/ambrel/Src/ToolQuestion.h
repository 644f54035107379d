// Questions the tool asks its own assemblies in a domain: Main.Execute(question, host), answered
// through the host object's Write.
#pragma once

#include <string>
#include <vector>

#include <Ambrel/DotNetSupport.h>

namespace AmbrelTool {

// Loads one of the tool's assemblies into the domain, without locking its file.
Ambrel::CPtr<Ambrel::IAssembly> LoadToolAssembly(Ambrel::IDomain& domain, const std::string& path);

// What the assembly's Main.Execute(question, host) writes, the host object giving it the arguments.
// What it throws comes back as the component's exception.
std::string AskToolAssembly(Ambrel::IDomain& domain, Ambrel::IAssembly& assembly, const std::string& question,
    std::vector<std::string> hostArguments = {});

} // namespace AmbrelTool

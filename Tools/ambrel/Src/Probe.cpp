/*
 * Puts questions to the probe assembly inside one script domain, as text, and turns its text
 * answers into values. Each public method goes through ask, which loads the probe at the first
 * question and keeps it for the later ones. The domain is held by reference, so it must outlive
 * the probe.
 */
#include "Probe.h"

#include <filesystem>
#include <sstream>
#include <utility>

#include "InstallLayout.h"
#include "Text.h"
#include "ToolError.h"
#include "ToolQuestion.h"

namespace AmbrelTool {
namespace {

using namespace Ambrel;

CDeclaredParameter entryParameter(const std::string& line)
{
    // A line is "name:type": "count:long" splits into "count" and "long", which matches no known
    // type and throws. Without a colon the type is empty.
    const size_t colon = line.find(':');
    const std::string name = line.substr(0, colon);
    const std::string type = colon == std::string::npos ? std::string() : line.substr(colon + 1);
    for (const TParameterType known :
        { TParameterType::String, TParameterType::Int, TParameterType::Bool, TParameterType::Object, TParameterType::Host })
        if (type == ParameterTypeName(known))
            return { name, known };
    throw CToolError("Main.Execute's parameter '" + name + "' is of type " + type
            + ", which ambrel cannot pass: use string, int, bool, object or Ambrel.Host.IHost",
        EC_ScriptErrors);
}

} // namespace

CProbe::CProbe(IDomain& domain)
    : domain(domain)
{
}

// Runs the probe's Main.Execute(question, host); what it writes is the answer.
std::string CProbe::ask(const std::string& question, std::vector<std::string> hostArguments)
{
    if (!probe)
        probe = LoadToolAssembly(domain, ProbeAssemblyPath());
    return AskToolAssembly(domain, *probe, question, std::move(hostArguments));
}

std::string CProbe::RuntimeDescription()
{
    return ask("runtime");
}

int CProbe::ScriptExitCode()
{
    // Reading stops at the first character after the digits, so a trailing newline does no harm;
    // an answer without a number throws.
    return std::stoi(ask("exit-code"));
}

std::vector<CDeclaredParameter> CProbe::EntryParameters(const IAssembly& assembly)
{
    // The probe is told the assembly by its full name, so it must already be loaded in the domain.
    std::istringstream answer(ask("entry " + assembly.Info()->FullName().ToUtf8()));
    std::vector<CDeclaredParameter> parameters;
    // One parameter per line, in order; an empty answer gives an empty list.
    for (std::string line; std::getline(answer, line);)
        parameters.push_back(entryParameter(line));
    return parameters;
}

void CProbe::TakeIdentity(const std::string& scriptFile, const std::vector<std::string>& arguments)
{
    // For standard input the question carries no path, while the command line still begins with
    // "-".
    const std::string path = scriptFile == "-" ? std::string() : std::filesystem::absolute(scriptFile).lexically_normal().string();
    std::vector<std::string> commandLine = { path.empty() ? scriptFile : path };
    commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
    ask("identity " + path, std::move(commandLine));
}

void CProbe::RunProcessExitHandlers()
{
    ask("process-exit");
}

} // namespace AmbrelTool

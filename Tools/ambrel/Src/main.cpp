// ambrel: a command-line host of the scripting component.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Commands.h"
#include "CompileServer.h"
#include "ExitSignals.h"
#include "HelpText.h"
#include "ToolError.h"

namespace {

using namespace AmbrelTool;

int runCommand(const CCommandLine& line)
{
    switch (line.command) {
    case TCommand::Check:
        return Check(line);
    case TCommand::Run:
        return Run(line);
    case TCommand::Info:
        return Info(line);
    case TCommand::Version:
        return Version();
    case TCommand::CompileServer:
        // The socket path arrives as the file and the starter's process id as the first argument.
        // A missing or non-numeric id throws a standard exception, which main reports with
        // EC_Usage.
        return ServeCompiles(line.file, static_cast<pid_t>(std::stol(line.arguments.at(0))));
    case TCommand::Help:
        break;
    }
    std::fputs(HelpText(), stdout);
    return EC_Success;
}

} // namespace

int main(int argc, char** argv)
{
    // Comes before any command runs, because threads started later inherit the signal mask of the
    // thread that starts them.
    TakeExitSignals();
    try {
        return runCommand(ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc)));
    } catch (const CToolError& error) {
        // Caught ahead of std::exception, its base, which would lose the exit code.
        PrintError(error.what());
        return error.ExitCode();
    } catch (Kovra::CException* exception) {
        // Thrown as a pointer; TakeMessage also frees it.
        PrintError(TakeMessage(exception));
        return EC_Usage;
    } catch (const std::exception& error) {
        PrintError(error.what());
        return EC_Usage;
    }
}

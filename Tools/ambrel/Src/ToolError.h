// The failures the tool ends with, and its exit codes.
#pragma once

#include <stdexcept>
#include <string>

#include <Kovra/Exception.h>

namespace AmbrelTool {

enum TExitCode : int {
    EC_Success = 0,
    // The script does not compile or cannot be run; the file is not an assembly.
    EC_ScriptErrors = 1,
    // Usage, input, output and environment errors.
    EC_Usage = 2,
    // The script threw.
    EC_ScriptFailed = 3,
    // The script ran out of the time --timeout gave it.
    EC_Interrupted = 4,
};

// A failure reported as one line "ambrel: <message>".
class CToolError : public std::runtime_error {
public:
    explicit CToolError(const std::string& message, TExitCode exitCode = EC_Usage)
        : std::runtime_error(message)
        , exitCode(exitCode)
    {
    }

    TExitCode ExitCode() const { return exitCode; }

private:
    TExitCode exitCode;
};

// A usage error, with the hint where the usage is described.
inline CToolError UsageError(const std::string& message)
{
    return CToolError(message + " (see ambrel --help)");
}

// Writes "ambrel: <message>" to standard error.
void PrintError(const std::string& message);

// The whole text of a caught component exception, which is freed.
std::string TakeFullText(Kovra::CException* exception);

// Only the message of a caught component exception, without the runtime's stack trace; it is freed.
std::string TakeMessage(Kovra::CException* exception);

} // namespace AmbrelTool

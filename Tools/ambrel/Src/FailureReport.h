// A script's failure reported the way a compiler reports an error.
#pragma once

#include <string>

namespace AmbrelTool {

// "FILE(line,col): SEVERITY: <type>: <message>" at the script's innermost frame of the exception that
// escaped, then its inner exceptions ("---> <type>: <message>") and every exception's script frames as
// "   at ... in FILE:line N", as .NET prints the chain. fullText is the failure's text with its stack
// traces, scriptText the script as compiled (its lines give the column); severity "error" or
// "warning". Without a script frame the first line is "FILE: SEVERITY: ...".
std::string FailureReport(
    const std::string& file, const std::string& scriptText, const std::string& fullText, const std::string& severity);

} // namespace AmbrelTool

// A script's failure reported the way a compiler reports an error.
#pragma once

#include <string>

namespace AmbrelTool {

// "FILE(line,col): SEVERITY: <type>: <message>" at the innermost frame of the script, then the script's
// frames as "   at ... in FILE:line N". fullText is the failure's text with its stack trace, scriptText the
// script as compiled (its lines give the column); severity "error" or "warning". Without a script
// frame the first line is "FILE: SEVERITY: ...".
std::string FailureReport(
    const std::string& file, const std::string& scriptText, const std::string& fullText, const std::string& severity);

} // namespace AmbrelTool

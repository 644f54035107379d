// A script's failure reported the way a compiler reports an error.
#pragma once

#include <string>

#include <Kovra/Exception.h>

#include "ScriptFile.h"

namespace AmbrelTool {

// A failure's text with its stack traces and, when the component gave it, the position of the failing
// statement (0 when unknown).
struct CFailureText {
    std::string text;
    int line = 0;
    int column = 0;
};

// The failure a caught component exception describes; the exception is freed.
CFailureText TakeFailureText(Kovra::CException* exception);

// "FILE(line,col): SEVERITY: <type>: <message>" at the script's innermost frame of the exception that
// escaped, then its inner exceptions ("---> <type>: <message>") and every exception's script frames as
// "   at ... in FILE:line N", as .NET prints the chain. The column is the failing statement's, or else
// that of the line's first character that is not blank; severity "error" or "warning". Without a script
// frame the first line is "FILE: SEVERITY: ...".
std::string FailureReport(const CScript& script, const CFailureText& failure, const std::string& severity);

} // namespace AmbrelTool

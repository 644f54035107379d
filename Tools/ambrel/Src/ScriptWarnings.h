// The component's warnings about a running script, printed the way its failures are.
#pragma once

#include <Kovra/Exception.h>

#include "ScriptFile.h"

namespace AmbrelTool {

// While alive, a warning (an exception that ended a thread the script started) is printed as
// "FILE(line,col): warning: ..." at the script's line, with the script's frames.
class CScriptWarnings {
public:
    explicit CScriptWarnings(const CScript& script);
    ~CScriptWarnings();
    CScriptWarnings(const CScriptWarnings&) = delete;
    CScriptWarnings& operator=(const CScriptWarnings&) = delete;

private:
    Kovra::TWarningHandler previous;
};

} // namespace AmbrelTool

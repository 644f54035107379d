#include "ScriptWarnings.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "FailureReport.h"

namespace AmbrelTool {
namespace {

// The handler is a plain function: the script it reports at lives here. Warnings come from the
// script's own threads.
std::mutex scriptLock;
CScript warnedScript;

void printWarning(const Kovra::CUnicodeString& text)
{
    const std::lock_guard<std::mutex> guard(scriptLock);
    std::fputs(FailureReport(warnedScript, { text.ToUtf8() }, "warning").c_str(), stderr);
}

} // namespace

CScriptWarnings::CScriptWarnings(const CScript& script)
{
    {
        const std::lock_guard<std::mutex> guard(scriptLock);
        warnedScript = script;
    }
    previous = Kovra::SetWarningHandler(printWarning);
}

CScriptWarnings::~CScriptWarnings()
{
    Kovra::SetWarningHandler(previous);
}

} // namespace AmbrelTool

/*
 * Reports the tool's failures on standard error and turns caught Kovra exceptions into UTF-8 text.
 * Both Take functions free the exception, so the caller must not touch it afterwards.
 */
#include "ToolError.h"

#include <cstdio>

#include <Ambrel/DotNetSupport.h>

namespace AmbrelTool {

void PrintError(const std::string& message)
{
    std::fprintf(stderr, "ambrel: %s\n", message.c_str());
}

std::string TakeFullText(Kovra::CException* exception)
{
    const std::string text = exception->MessageText().ToUtf8();
    // The text is copied first, since it comes from the exception.
    exception->Delete();
    return text;
}

std::string TakeMessage(Kovra::CException* exception)
{
    const auto* runtimeFailure = dynamic_cast<const Ambrel::CDotNetException*>(exception);
    const std::string text = (runtimeFailure != nullptr ? runtimeFailure->PlainMessage() : exception->MessageText()).ToUtf8();
    exception->Delete();
    return text;
}

} // namespace AmbrelTool

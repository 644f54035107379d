// Failures of host calls: a CDotNetException that says what went wrong, reported to the host's
// internal-error handler as well when the host installed one. Nothing goes to the console.
#pragma once

#include <source_location>

#include <Ambrel/DotNetSupport.h>

namespace Ambrel {

// Throws "<call>: <argument> <problem>.", for example "CompileProcedure: params is null."
[[noreturn]] void ThrowArgumentError(const char16_t* call, const char16_t* argument, const CUnicodeString& problem,
    const std::source_location& where = std::source_location::current());

// Throws text: a consistency check of the component failed.
[[noreturn]] void ThrowInternalError(
    const CUnicodeString& text, const std::source_location& where = std::source_location::current());

// Hands text to the host's internal-error handler if the host installed one, and returns.
void ReportInternalError(const CUnicodeString& text, const std::source_location& where = std::source_location::current());

} // namespace Ambrel

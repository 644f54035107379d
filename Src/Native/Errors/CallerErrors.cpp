/*
 * Sends host call failures through one path: the text is built, reported to the handler if there
 * is one, then thrown.
 */
#include "Errors/CallerErrors.h"

#include <Kovra/InternalError.h>

namespace Ambrel {

void ThrowArgumentError(
    const char16_t* call, const char16_t* argument, const CUnicodeString& problem, const std::source_location& where)
{
    // Passing where on keeps the original call's position in the report instead of this line's.
    ThrowInternalError(CUnicodeString(call) + u": " + argument + u" " + problem + u".", where);
}

void ThrowInternalError(const CUnicodeString& text, const std::source_location& where)
{
    // Reported before the throw, so the handler hears of it even if a caller swallows the
    // exception.
    ReportInternalError(text, where);
    throw new CDotNetException(text, text);
}

void ReportInternalError(const CUnicodeString& text, const std::source_location& where)
{
    if (Kovra::HasInternalErrorHandler())
        Kovra::GenerateInternalError(0, text, CUnicodeString(), where.file_name(), static_cast<int>(where.line()), 0);
}

} // namespace Ambrel

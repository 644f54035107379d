#pragma once

#include <Kovra/Export.h>
#include <Kovra/UnicodeString.h>

#include <source_location>
#include <typeinfo>

namespace Kovra {

// What an internal error handler receives.
struct CInternalErrorReport {
    int kind;
    CUnicodeString text1;
    CUnicodeString text2;
    const char* file;
    int line;
    int flags;
};

using TInternalErrorHandler = int (*)(const CInternalErrorReport& report);

// Installs a handler and returns the previous one; null restores the default handler,
// which writes one line "internal error: <file>:<line>[ <text1>][ <text2>]" to stderr and returns 0.
KOVRA_API TInternalErrorHandler SetInternalErrorHandler(TInternalErrorHandler handler);

// Whether a handler other than the default one is installed: a component that must not write to the
// console reports only then.
KOVRA_API bool HasInternalErrorHandler();

// Hands the report to the current handler and returns its result. A CException* thrown
// by the handler passes through. While a static part is open, it is marked as failed.
KOVRA_API int GenerateInternalError(
    int kind, const CUnicodeString& text1, const CUnicodeString& text2, const char* file, int line, int flags);

// Reports a failed CheckCast: the target type's name and the caller's position.
KOVRA_API void ReportFailedCast(const std::type_info& target, const char* file, int line);

// dynamic_cast that reports an internal error when the result is null (a null `p` included).
template <class T, class U> T* CheckCast(U* p, const char* file, int line)
{
    T* result = dynamic_cast<T*>(p);
    if (result == nullptr) {
        ReportFailedCast(typeid(T), file, line);
    }
    return result;
}

template <class T, class U> T* CheckCast(U* p, const std::source_location& where = std::source_location::current())
{
    return CheckCast<T>(p, where.file_name(), static_cast<int>(where.line()));
}

} // namespace Kovra

#define KOVRA_INTERNAL_ERROR()                                                                                         \
    ::Kovra::GenerateInternalError(0, ::Kovra::CUnicodeString(), ::Kovra::CUnicodeString(), __FILE__, __LINE__, 0)

#define KOVRA_CHECK_CAST(T, p) ::Kovra::CheckCast<T>((p), __FILE__, __LINE__)

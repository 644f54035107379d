#include "StaticPart.h"

#include <Kovra/InternalError.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <string>

namespace Kovra {

namespace {

int writeInternalErrorToStderr(const CInternalErrorReport& report)
{
    std::string line = "internal error: " + std::string(report.file != nullptr ? report.file : "?") + ":"
        + std::to_string(report.line);
    for (const CUnicodeString* text : { &report.text1, &report.text2 }) {
        if (!text->IsEmpty()) {
            line += " " + text->ToUtf8();
        }
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    return 0;
}

std::atomic<TInternalErrorHandler> internalErrorHandler { writeInternalErrorToStderr };

std::string readableTypeName(const std::type_info& type)
{
    int status = 0;
    // __cxa_demangle returns a malloc buffer, hence the free deleter. If it fails, the mangled
    // name is used.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled != nullptr ? std::string(demangled.get()) : std::string(type.name());
}

} // namespace

TInternalErrorHandler SetInternalErrorHandler(TInternalErrorHandler handler)
{
    return internalErrorHandler.exchange(handler != nullptr ? handler : writeInternalErrorToStderr);
}

bool HasInternalErrorHandler()
{
    return internalErrorHandler.load() != writeInternalErrorToStderr;
}

int GenerateInternalError(
    int kind, const CUnicodeString& text1, const CUnicodeString& text2, const char* file, int line, int flags)
{
    // Marked before the handler runs, so the failure is recorded even if the handler throws.
    MarkStaticPartFailed();
    const CInternalErrorReport report { kind, text1, text2, file, line, flags };
    return internalErrorHandler.load()(report);
}

void ReportFailedCast(const std::type_info& target, const char* file, int line)
{
    GenerateInternalError(0, u"CheckCast failed:", CUnicodeString::FromUtf8(readableTypeName(target)), file, line, 0);
}

} // namespace Kovra

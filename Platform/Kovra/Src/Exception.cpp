#include <Kovra/Exception.h>

#include <atomic>
#include <cstdio>

namespace Kovra {

namespace {

void writeWarningToStderr(const CUnicodeString& text)
{
    std::fprintf(stderr, "warning: %s\n", text.ToUtf8().c_str());
}

std::atomic<TWarningHandler> warningHandler { writeWarningToStderr };

} // namespace

CException::CException() = default;

CException::CException(const CUnicodeString& text)
    : text(text)
{
}

CException::~CException() = default;

CUnicodeString CException::MessageText() const
{
    return text;
}

void CException::Warning() const
{
    warningHandler.load()(MessageText());
}

void CException::Delete()
{
    delete this;
}

CMemoryException::CMemoryException()
    : CException(u"Out of memory.")
{
}

void Warning(const CException* e)
{
    if (e != nullptr) {
        e->Warning();
    }
}

TWarningHandler SetWarningHandler(TWarningHandler handler)
{
    // Null brings back the stderr handler, so the stored pointer is never null and
    // CException::Warning can call it unchecked.
    return warningHandler.exchange(handler != nullptr ? handler : writeWarningToStderr);
}

bool HasWarningHandler()
{
    return warningHandler.load() != writeWarningToStderr;
}

} // namespace Kovra

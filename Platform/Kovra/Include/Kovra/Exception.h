#pragma once

#include <Kovra/Export.h>
#include <Kovra/Memory.h>
#include <Kovra/UnicodeString.h>

namespace Kovra {

// Base of the library's exceptions. Thrown by pointer: `throw new CException(u"text")`;
// the catcher frees it with Delete().
class KOVRA_API CException : public CAllocatedOn<RuntimeHeap> {
public:
    CException();
    explicit CException(const CUnicodeString& text);
    virtual ~CException();

    virtual CUnicodeString MessageText() const;
    // Reports the message through the warning handler.
    virtual void Warning() const;
    // Frees a caught exception.
    void Delete();

private:
    CUnicodeString text;
};

class KOVRA_API CMemoryException : public CException {
public:
    CMemoryException();
};

// Reports `e` as a warning (e->Warning()); null is ignored.
KOVRA_API void Warning(const CException* e);

using TWarningHandler = void (*)(const CUnicodeString& text);
// Installs a warning handler and returns the previous one; null restores the default,
// which writes one line "warning: <text>" to stderr.
KOVRA_API TWarningHandler SetWarningHandler(TWarningHandler handler);
// Whether a handler other than the default is installed.
KOVRA_API bool HasWarningHandler();

} // namespace Kovra

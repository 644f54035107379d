/*
 * Turns what the managed half hands back into native values: text is copied into a CUnicodeString
 * behind an untyped sink pointer, and a status code becomes either a normal return or a thrown
 * exception.
 */
#include "ManagedConversion.h"

#include <algorithm>

namespace Ambrel {

void FillStringSink(void* sink, const char16_t* text, int32_t length)
{
    auto& target = *static_cast<CUnicodeString*>(sink);
    // Null text or a negative length counts as 0, so nothing is copied and target ends up empty.
    const int32_t count = text == nullptr ? 0 : std::max(length, 0);
    char16_t* buffer = target.GetBufferSetLength(count);
    std::copy(text, text + count, buffer);
    target.ReleaseBuffer(count);
}

void ThrowDotNetException(const CUnicodeString& fullText, const CUnicodeString& plainMessage)
{
    throw new CDotNetException(fullText, plainMessage);
}

void CManagedFailure::ThrowIfFailed(int32_t status) const
{
    switch (status) {
    case AmbrelOk:
        return;
    case AmbrelCarriedNative:
        // Rethrows the very exception object that raw carries, so a native error keeps its own
        // type.
        throw static_cast<Kovra::CException*>(raw.nativeException);
    default:
        ThrowDotNetException(fullText, plainMessage);
    }
}

CDotNetException::CDotNetException(const CUnicodeString& fullText, const CUnicodeString& plainMessage)
    : fullText(fullText)
    , plainMessage(plainMessage)
{
}

CDotNetException::~CDotNetException() = default;

CUnicodeString CDotNetException::MessageText() const
{
    return fullText;
}

} // namespace Ambrel

/*
 * Turns the strings and failures that the managed half hands over into the library's own types.
 * Strings arrive through FillStringSink, which writes into a CUnicodeString the caller owns. The
 * status of an export goes to CManagedFailure::ThrowIfFailed, which returns, throws a carried
 * native exception on, or builds a CDotNetException with the frames ParseScriptFrames reads from
 * text.
 */
#include "Runtime/ManagedConversion.h"

#include <algorithm>
#include <string>

namespace Ambrel {

void FillStringSink(void* sink, const char16_t* text, int32_t length)
{
    // The cast is unchecked, so sink must be the address of a CUnicodeString.
    auto& target = *static_cast<CUnicodeString*>(sink);
    // Null text or a negative length counts as an empty string.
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
        // This is the pointer parkExceptions stored, thrown as it is; whoever catches it takes
        // over the object.
        throw static_cast<Kovra::CException*>(raw.nativeException);
    default:
        throw new CDotNetException(fullText, plainMessage, ParseScriptFrames(scriptFrames));
    }
}

CArray<CScriptFrame> ParseScriptFrames(const CUnicodeString& lines)
{
    CArray<CScriptFrame> frames;
    const std::u16string text(lines.Ptr(), lines.Length());
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find(u'\n', start);
        // A last line without a newline runs to the end of the text; start then becomes size + 1
        // and the loop ends.
        if (end == std::u16string::npos)
            end = text.size();
        const std::u16string line = text.substr(start, end - start);
        start = end + 1;
        const size_t first = line.find(u'\t');
        const size_t second = first == std::u16string::npos ? first : line.find(u'\t', first + 1);
        const size_t third = second == std::u16string::npos ? second : line.find(u'\t', second + 1);
        // A missing tab passes npos down the chain, so one test skips a line with fewer than three
        // tabs, blank lines included.
        if (third == std::u16string::npos)
            continue;
        CScriptFrame frame;
        frame.line = std::stoi(CUnicodeString(line.data(), static_cast<int>(first)).ToUtf8());
        frame.column = std::stoi(CUnicodeString(line.data() + first + 1, static_cast<int>(second - first - 1)).ToUtf8());
        frame.file = CUnicodeString(line.data() + second + 1, static_cast<int>(third - second - 1));
        frame.method = CUnicodeString(line.data() + third + 1, static_cast<int>(line.size() - third - 1));
        frames.Add(frame);
    }
    return frames;
}

CDotNetException::CDotNetException(
    const CUnicodeString& fullText, const CUnicodeString& plainMessage, const CArray<CScriptFrame>& scriptFrames)
    : fullText(fullText)
    , plainMessage(plainMessage)
{
    // The parameter hides the member of the same name, so this-> is needed to reach the
    // destination.
    scriptFrames.CopyTo(this->scriptFrames);
}

CDotNetException::~CDotNetException() = default;

CUnicodeString CDotNetException::MessageText() const
{
    return fullText;
}

} // namespace Ambrel

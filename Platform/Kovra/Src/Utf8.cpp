#include <Kovra/UnicodeString.h>

namespace Kovra {

namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

bool isContinuation(unsigned char byte)
{
    // Continuation bytes have the top bits 10, the range 0x80 to 0xBF.
    return (byte & 0xC0) == 0x80;
}

// Decodes one code point at `pos` into `codePoint` and advances past it. An invalid sequence gives
// false and advances past its longest valid beginning (at least one byte).
bool decodeUtf8(std::string_view utf8, size_t& pos, char32_t& codePoint)
{
    const unsigned char lead = static_cast<unsigned char>(utf8[pos++]);
    if (lead < 0x80) {
        codePoint = lead;
        return true;
    }
    int continuationCount;
    // Allowed range of the second byte; it excludes overlong forms, surrogates and values above U+10FFFF.
    unsigned char secondMin = 0x80;
    unsigned char secondMax = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuationCount = 1;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuationCount = 2;
        codePoint = lead & 0x0F;
        secondMin = lead == 0xE0 ? 0xA0 : 0x80;
        secondMax = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuationCount = 3;
        codePoint = lead & 0x07;
        secondMin = lead == 0xF0 ? 0x90 : 0x80;
        secondMax = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return false;
    }
    for (int i = 0; i < continuationCount; i++) {
        if (pos >= utf8.size()) {
            return false;
        }
        const unsigned char byte = static_cast<unsigned char>(utf8[pos]);
        const bool valid = i == 0 ? byte >= secondMin && byte <= secondMax : isContinuation(byte);
        if (!valid) {
            return false;
        }
        codePoint = (codePoint << 6) | (byte & 0x3F);
        pos++;
    }
    return true;
}

void appendUtf16(std::u16string& out, char32_t codePoint)
{
    if (codePoint < 0x10000) {
        out += static_cast<char16_t>(codePoint);
    } else {
        // The offset leaves 20 bits, split ten and ten: U+1F600 becomes 0xF600, then 0xD83D and
        // 0xDE00.
        codePoint -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (codePoint >> 10));
        out += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
    }
}

void appendUtf8(std::string& out, char32_t codePoint)
{
    // The thresholds select the shortest form, with 7, 11, 16 or 21 payload bits.
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Decodes one code point at `pos` into `codePoint` and advances past it. Half of a surrogate pair
// without its other half gives false and advances past it.
bool decodeUtf16(std::u16string_view text, size_t& pos, char32_t& codePoint)
{
    const char16_t unit = text[pos++];
    if (isHighSurrogate(unit) && pos < text.size() && isLowSurrogate(text[pos])) {
        codePoint = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[pos++] - 0xDC00);
        return true;
    }
    codePoint = unit;
    return !isHighSurrogate(unit) && !isLowSurrogate(unit);
}

} // namespace

CUnicodeString CUnicodeString::FromUtf8(std::string_view utf8)
{
    std::u16string result;
    result.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        char32_t codePoint;
        appendUtf16(result, decodeUtf8(utf8, pos, codePoint) ? codePoint : replacementCharacter);
    }
    return CUnicodeString(std::move(result));
}

std::optional<size_t> CUnicodeString::FirstInvalidUtf8(std::string_view utf8)
{
    for (size_t pos = 0; pos < utf8.size();) {
        const size_t start = pos;
        char32_t codePoint;
        if (!decodeUtf8(utf8, pos, codePoint)) {
            return start;
        }
    }
    return std::nullopt;
}

std::string CUnicodeString::ToUtf8() const
{
    std::string result;
    result.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        char32_t codePoint;
        appendUtf8(result, decodeUtf16(text, pos, codePoint) ? codePoint : replacementCharacter);
    }
    return result;
}

std::optional<int> CUnicodeString::FirstUnpairedSurrogate() const
{
    for (size_t pos = 0; pos < text.size();) {
        const size_t start = pos;
        char32_t codePoint;
        if (!decodeUtf16(text, pos, codePoint)) {
            return static_cast<int>(start);
        }
    }
    return std::nullopt;
}

} // namespace Kovra

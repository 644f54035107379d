/*
 * Draws 16 random bytes, sets the six bits that mark version and variant, and writes the bytes in
 * order as hex.
 */
#include "Domains/GuidText.h"

#include <array>
#include <cstdint>

#include "Domains/SystemRandom.h"

namespace Ambrel {

Kovra::CUnicodeString NewGuidText()
{
    static constexpr char16_t Digits[] = u"0123456789abcdef";
    // Byte positions that get a hyphen before them: 4 bytes make the first 8 digits.
    static constexpr int GroupEnds[] = { 4, 6, 8, 10 };

    std::array<uint8_t, 16> bytes {};
    FillRandom(bytes);
    // For example, 0xB7 becomes 0x47 here, and 0xFF becomes 0xBF in byte 8.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant

    Kovra::CUnicodeString text;
    int group = 0;
    for (int i = 0; i < 16; ++i) {
        // The first test stops reads past the end of GroupEnds after the fourth hyphen.
        if (group < 4 && i == GroupEnds[group]) {
            text += u"-";
            ++group;
        }
        const char16_t pair[] = { Digits[bytes[i] >> 4], Digits[bytes[i] & 0x0F], 0 };
        text += pair;
    }
    return text;
}

} // namespace Ambrel

/*
 * Reads numbers from text and writes them back under a locale's separators. The parser walks the
 * text once, building the digits for exact 128-bit arithmetic and a C-notation copy for strtod,
 * then picks an integer, a decimal or, failing both, a double. The two writers are independent of
 * it and keep no state.
 */
#include "NumberText.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// 10^29 is far below 2^127, so a magnitude of this many digits fits a signed __int128 and can be
// negated.
constexpr size_t maxExactDigits = 29;

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == 0x00A0;
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

int hexValue(char16_t c)
{
    if (isDigit(c)) {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

bool hexNumber(const std::u16string& text, size_t position, size_t end, CParsedNumber& number)
{
    // Sixteen hex digits fill 64 bits; leading zeros count towards the limit. The value is never
    // read as negative: &HFFFF gives 65535, not -1.
    if (position == end || end - position > 16) {
        return false;
    }
    unsigned __int128 value = 0;
    for (; position < end; ++position) {
        const int digit = hexValue(text[position]);
        if (digit < 0) {
            return false;
        }
        value = value * 16 + static_cast<unsigned>(digit);
    }
    number.kind = CParsedNumber::TKind::Integer;
    number.integer = static_cast<__int128>(value);
    return true;
}

} // namespace

bool TextToNumber(const std::u16string& text, const CLocaleFormat& format, CParsedNumber& number)
{
    size_t position = 0;
    size_t end = text.size();
    while (position < end && isBlank(text[position])) {
        ++position;
    }
    while (end > position && isBlank(text[end - 1])) {
        --end;
    }
    // A bare &H has nothing after the prefix, skips this branch and is refused by the digit loop.
    if (end - position > 2 && text[position] == u'&' && (text[position + 1] == u'H' || text[position + 1] == u'h')) {
        return hexNumber(text, position + 2, end, number);
    }
    // The number in C notation, for strtod, and its digits for the exact forms.
    std::string ascii;
    bool negative = false;
    if (position < end && (text[position] == u'+' || text[position] == u'-')) {
        negative = text[position] == u'-';
        ascii += negative ? '-' : '+';
        ++position;
    }
    std::string digits;
    size_t fractionDigits = 0;
    bool inFraction = false;
    bool exponent = false;
    for (; position < end; ++position) {
        const char16_t c = text[position];
        if (isDigit(c)) {
            ascii += static_cast<char>(c);
            digits += static_cast<char>(c);
            fractionDigits += inFraction ? 1 : 0;
        } else if (c == format.groupSeparator && !inFraction && !digits.empty() && position + 1 < end
            && isDigit(text[position + 1])) {
            // A group separator is dropped only between digits before the decimal separator, and
            // group sizes are not checked: with a comma as separator, 1,234 and 12,34 both give
            // 1234.
            continue;
        } else if (c == format.decimalSeparator && !inFraction) {
            ascii += '.';
            inFraction = true;
        } else if ((c == u'e' || c == u'E') && !digits.empty()) {
            exponent = true;
            break;
        } else {
            return false;
        }
    }
    if (digits.empty()) {
        return false;
    }
    if (exponent) {
        ascii += 'e';
        ++position;
        if (position < end && (text[position] == u'+' || text[position] == u'-')) {
            ascii += static_cast<char>(text[position++]);
        }
        if (position == end) {
            return false;
        }
        for (; position < end; ++position) {
            if (!isDigit(text[position])) {
                return false;
            }
            ascii += static_cast<char>(text[position]);
        }
    }
    // Leading zeros do not use up exact digits: 0.001 gives the digits 0001, of which one is
    // significant, with three fraction digits.
    const size_t leadingZeros = digits.find_first_not_of('0');
    const size_t significant = leadingZeros == std::string::npos ? 0 : digits.size() - leadingZeros;
    if (!exponent && significant <= maxExactDigits) {
        unsigned __int128 magnitude = 0;
        for (const char digit : digits) {
            magnitude = magnitude * 10 + static_cast<unsigned>(digit - '0');
        }
        if (fractionDigits == 0) {
            number.kind = CParsedNumber::TKind::Integer;
            number.integer = negative ? -static_cast<__int128>(magnitude) : static_cast<__int128>(magnitude);
            return true;
        }
        // 1.50 becomes magnitude 150 with scale 2, so trailing zeros survive. A value beyond the
        // decimal limits goes on to strtod below.
        if (magnitude <= DecimalMagnitudeLimit && fractionDigits <= 28) {
            number.kind = CParsedNumber::TKind::Decimal;
            number.decimal.magnitude = magnitude;
            number.decimal.scale = static_cast<int>(fractionDigits);
            number.decimal.negative = negative && magnitude != 0;
            // Callers that want a double read `real`, so it is filled beside the exact form.
            number.real = std::strtod(ascii.c_str(), nullptr);
            return true;
        }
    }
    number.kind = CParsedNumber::TKind::Real;
    number.real = std::strtod(ascii.c_str(), nullptr);
    return true;
}

std::u16string RealToText(double value, int digits, const CLocaleFormat& format)
{
    // Negative zero also compares equal to 0, so it is written without a sign.
    if (value == 0) {
        return u"0";
    }
    char text[40];
    std::snprintf(text, sizeof text, "%.*G", digits, value);
    std::u16string result;
    for (const char* c = text; *c != 0; ++c) {
        result += *c == '.' ? format.decimalSeparator : static_cast<char16_t>(*c);
    }
    return result;
}

std::u16string IntegerToText(__int128 value)
{
    const bool negative = value < 0;
    // Negation happens after the cast to unsigned, since the lowest __int128 has no positive
    // counterpart.
    unsigned __int128 magnitude = negative ? -static_cast<unsigned __int128>(value) : static_cast<unsigned __int128>(value);
    std::u16string digits;
    // Runs at least once, so zero gives one digit.
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    return negative ? u"-" + digits : digits;
}

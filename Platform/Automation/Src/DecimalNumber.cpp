/*
 * Converts numbers between DECIMAL, integers, double and text through one form: an unsigned
 * magnitude, a count of decimal places and a sign. The From functions fill that form and return
 * false when the value does not fit, in which case `number` may already have been changed. The To
 * functions only read it. RoundToScale and ToInteger share divideRounded, so both treat ties
 * alike.
 */
#include "DecimalNumber.h"

#include <cstdio>
#include <cstdlib>
#include <cmath>

namespace {

constexpr int maxScale = 28;

// `value` / `divisor`, rounded half to even.
unsigned __int128 divideRounded(unsigned __int128 value, unsigned __int128 divisor)
{
    const unsigned __int128 quotient = value / divisor;
    const unsigned __int128 remainder = value % divisor;
    const unsigned __int128 twice = remainder * 2;
    // On a tie only an odd quotient goes up: 25 / 10 gives 2 and 35 / 10 gives 4.
    if (twice > divisor || (twice == divisor && (quotient & 1) != 0)) {
        return quotient + 1;
    }
    return quotient;
}

} // namespace

// 10^38 is the largest power of ten that fits in 128 bits; a larger exponent would wrap around.
unsigned __int128 PowerOfTen(int exponent)
{
    unsigned __int128 power = 1;
    for (int i = 0; i < exponent; ++i) {
        power *= 10;
    }
    return power;
}

bool CDecimalNumber::FromDecimal(const DECIMAL& value, CDecimalNumber& number)
{
    if (value.scale > maxScale || (value.sign & ~DECIMAL_NEG) != 0) {
        return false;
    }
    number.magnitude = (static_cast<unsigned __int128>(value.Hi32) << 64) | value.Lo64;
    number.scale = value.scale;
    number.negative = (value.sign & DECIMAL_NEG) != 0;
    return true;
}

bool CDecimalNumber::FromInteger(__int128 value, CDecimalNumber& number)
{
    number.negative = value < 0;
    // Negates after the cast to unsigned, because the lowest __int128 has no positive counterpart.
    number.magnitude = number.negative ? -static_cast<unsigned __int128>(value) : static_cast<unsigned __int128>(value);
    number.scale = 0;
    return number.magnitude <= DecimalMagnitudeLimit;
}

bool CDecimalNumber::FromDouble(double value, CDecimalNumber& number)
{
    // The bound, about 2^96, also keeps the decimal exponent at 28 or less, so the multiplication
    // below fits in 128 bits.
    if (!std::isfinite(value) || std::fabs(value) >= 7.9228162514264338e28) {
        return false;
    }
    // d.dddddddddddddde±x: 15 significant digits.
    char text[32];
    std::snprintf(text, sizeof text, "%.14e", std::fabs(value));
    unsigned __int128 digits = 0;
    const char* cursor = text;
    for (; *cursor != 'e'; ++cursor) {
        if (*cursor != '.') {
            digits = digits * 10 + static_cast<unsigned>(*cursor - '0');
        }
    }
    // Dropping the point from 14 decimals multiplies by 10^14, and the exponent makes up for it:
    // 2.5 gives 250000000000000 with exponent -14, trimmed below to 25 with scale 1.
    const int exponent = std::atoi(cursor + 1) - 14;
    number.negative = value < 0;
    if (exponent >= 0) {
        number.magnitude = digits * PowerOfTen(exponent);
        number.scale = 0;
        return number.magnitude <= DecimalMagnitudeLimit;
    }
    number.magnitude = digits;
    number.scale = -exponent;
    if (number.scale > maxScale) {
        // Fifteen digits shifted down by more than 15 places are below a tenth, so they round to
        // zero. The shortcut also keeps very small doubles from asking PowerOfTen for an exponent
        // above 38.
        if (number.scale - maxScale > 15) {
            number.magnitude = 0;
            number.scale = maxScale;
        } else {
            number.RoundToScale(maxScale);
        }
    }
    while (number.scale > 0 && number.magnitude % 10 == 0) {
        number.magnitude /= 10;
        --number.scale;
    }
    // A tiny negative value that was rounded to zero must not keep its sign.
    if (number.magnitude == 0) {
        number.negative = false;
    }
    return true;
}

void CDecimalNumber::RoundToScale(int newScale)
{
    if (newScale < scale) {
        magnitude = divideRounded(magnitude, PowerOfTen(scale - newScale));
        scale = newScale;
    }
}

bool CDecimalNumber::Rescale(int newScale)
{
    if (newScale <= scale) {
        RoundToScale(newScale);
        return true;
    }
    const unsigned __int128 power = PowerOfTen(newScale - scale);
    // Compares by division because the product itself could overflow. On failure the number is
    // unchanged.
    if (magnitude > DecimalMagnitudeLimit / power) {
        return false;
    }
    magnitude *= power;
    scale = newScale;
    return true;
}

DECIMAL CDecimalNumber::ToDecimal() const
{
    DECIMAL value {};
    value.scale = static_cast<BYTE>(scale);
    value.sign = negative && magnitude != 0 ? DECIMAL_NEG : 0;
    value.Hi32 = static_cast<ULONG>(magnitude >> 64);
    value.Lo64 = static_cast<ULONGLONG>(magnitude);
    return value;
}

double CDecimalNumber::ToDouble() const
{
    const double value = static_cast<double>(magnitude) / static_cast<double>(PowerOfTen(scale));
    return negative ? -value : value;
}

__int128 CDecimalNumber::ToInteger() const
{
    // Rounds the magnitude and applies the sign afterwards, so 2.5 gives 2 and -2.5 gives -2.
    const __int128 whole = static_cast<__int128>(divideRounded(magnitude, PowerOfTen(scale)));
    return negative ? -whole : whole;
}

std::u16string CDecimalNumber::ToText(char16_t decimalSeparator) const
{
    std::u16string digits;
    // Produces at least scale + 1 digits, so a zero stands before the separator: magnitude 5 with
    // scale 2 gives "005", then "0.05".
    for (unsigned __int128 rest = magnitude; rest != 0 || digits.size() <= static_cast<size_t>(scale); rest /= 10) {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + static_cast<int>(rest % 10)));
    }
    if (scale > 0) {
        digits.insert(digits.end() - scale, decimalSeparator);
        // Runs only with a scale above 0, so 100 keeps its zeros, while 200 with scale 2 goes from
        // "2.00" to "2".
        while (digits.back() == u'0') {
            digits.pop_back();
        }
        if (digits.back() == decimalSeparator) {
            digits.pop_back();
        }
    }
    return magnitude != 0 && negative ? u"-" + digits : digits;
}

#pragma once

#include "DecimalNumber.h"
#include "LocaleFormat.h"

#include <string>

// A number read from text: exact when it has no exponent and at most 29 significant digits, else a double.
struct CParsedNumber {
    enum class TKind { Integer, Decimal, Real } kind = TKind::Integer;
    __int128 integer = 0;
    CDecimalNumber decimal;
    double real = 0;
};

// Parses blanks, a sign, digits with group separators, the decimal separator, an exponent, or &H and hex
// digits. False when the text is not a number; an exponent too large gives an infinite `real`.
bool TextToNumber(const std::u16string& text, const CLocaleFormat& format, CParsedNumber& number);

// A double as the platform writes it: up to `digits` significant digits, an exponent for large and small
// magnitudes.
std::u16string RealToText(double value, int digits, const CLocaleFormat& format);
std::u16string IntegerToText(__int128 value);

#pragma once

#include <Automation/Types.h>

#include <string>

// A VT_DECIMAL value while it converts: a 96-bit magnitude scaled by 10^-scale (0..28) and a sign.
struct CDecimalNumber {
    unsigned __int128 magnitude = 0;
    int scale = 0;
    bool negative = false;

    static bool FromDecimal(const DECIMAL& value, CDecimalNumber& number);
    // False when the magnitude needs more than 96 bits.
    static bool FromInteger(__int128 value, CDecimalNumber& number);
    // False for NaN, infinities and values beyond the 96-bit range; keeps 15 significant digits, as the
    // platform's conversion of a double does.
    static bool FromDouble(double value, CDecimalNumber& number);

    // Drops digits beyond `newScale`, rounding half to even.
    void RoundToScale(int newScale);
    // Sets the scale to `newScale`; false when the magnitude no longer fits in 96 bits.
    bool Rescale(int newScale);

    DECIMAL ToDecimal() const;
    double ToDouble() const;
    // The value rounded half to even to a whole number.
    __int128 ToInteger() const;
    // Plain digits with `decimalSeparator`, no trailing zeros after it.
    std::u16string ToText(char16_t decimalSeparator) const;
};

// 10^exponent, exponent 0..38.
unsigned __int128 PowerOfTen(int exponent);

constexpr unsigned __int128 DecimalMagnitudeLimit = (static_cast<unsigned __int128>(1) << 96) - 1;

#pragma once

#include <Automation/Types.h>

enum class TDateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

// The number and date conventions of a locale, as VariantChangeTypeEx formats and parses text.
struct CLocaleFormat {
    char16_t decimalSeparator;
    char16_t groupSeparator;
    TDateOrder dateOrder;
    char16_t dateSeparator;
    // Day and month with two digits.
    bool padDayMonth;
    // h:mm:ss AM/PM rather than HH:mm:ss.
    bool twelveHour;
};

// The invariant conventions for the default locales and for locales not in the table.
const CLocaleFormat& LocaleFormatOf(LCID lcid);

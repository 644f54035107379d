#pragma once

#include "LocaleFormat.h"

#include <Automation/Types.h>

#include <string>

// VT_DATE: days since 30 December 1899; the fraction, whatever the sign, is the time of day.
constexpr DATE MinimumDate = -657434.0; // 1 January 100
constexpr DATE MaximumDate = 2958466.0; // just after 31 December 9999 23:59:59

// The date, the time or both in the locale's short date and long time; a whole day gives the date alone,
// a time on day 0 the time alone.
std::u16string DateToText(DATE date, const CLocaleFormat& format);
// Parses a date, a time or both: the locale's order of day, month and year (with '/', '.' or '-'), or
// year-month-day with a four-digit year first; H:mm[:ss] with an optional AM / PM. Two-digit years are
// 1930-2029. False when the text is not one.
bool TextToDate(const std::u16string& text, const CLocaleFormat& format, DATE& date);

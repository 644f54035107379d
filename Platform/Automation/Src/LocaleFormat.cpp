/*
 * Chooses the separators, date order and clock style used to read and write numbers and dates for
 * a locale. The conventions are compile-time constants, and the lookup returns a reference to one
 * of them, so callers may hold it without owning anything. English is decided by the whole locale,
 * the other languages by primary language alone, and whatever matches nothing gets the invariant
 * set.
 */
#include "LocaleFormat.h"

namespace {

constexpr char16_t noBreakSpace = 0x00A0;

constexpr CLocaleFormat invariant { u'.', u',', TDateOrder::MonthDayYear, u'/', true, false };
constexpr CLocaleFormat unitedStates { u'.', u',', TDateOrder::MonthDayYear, u'/', false, true };
constexpr CLocaleFormat britishEnglish { u'.', u',', TDateOrder::DayMonthYear, u'/', true, false };

struct CLanguageFormat {
    // The primary language: the low ten bits of an LCID.
    LCID language;
    CLocaleFormat format;
};

constexpr CLanguageFormat languages[] = {
    { 0x04, { u'.', u',', TDateOrder::YearMonthDay, u'/', false, false } }, // Chinese
    { 0x07, { u',', u'.', TDateOrder::DayMonthYear, u'.', true, false } }, // German
    { 0x0A, { u',', u'.', TDateOrder::DayMonthYear, u'/', true, false } }, // Spanish
    { 0x0C, { u',', noBreakSpace, TDateOrder::DayMonthYear, u'/', true, false } }, // French
    { 0x10, { u',', u'.', TDateOrder::DayMonthYear, u'/', true, false } }, // Italian
    { 0x11, { u'.', u',', TDateOrder::YearMonthDay, u'/', true, false } }, // Japanese
    { 0x13, { u',', u'.', TDateOrder::DayMonthYear, u'-', true, false } }, // Dutch
    { 0x16, { u',', u'.', TDateOrder::DayMonthYear, u'/', true, false } }, // Portuguese
    { 0x19, { u',', noBreakSpace, TDateOrder::DayMonthYear, u'.', true, false } }, // Russian
};

// English outside the United States writes the day first.
constexpr LCID dayFirstEnglish[] = { 0x0809, 0x0C09, 0x1409, 0x1809, 0x4009 };

} // namespace

const CLocaleFormat& LocaleFormatOf(LCID lcid)
{
    // The bits above the low sixteen do not name the language and are dropped. For 0x0C09 the
    // language is 0x09 and the locale is in the day-first list; 0x0409 is not, and gets the United
    // States conventions.
    const LCID locale = lcid & 0xFFFF;
    const LCID language = locale & 0x3FF;
    if (language == 0x09) {
        for (const LCID dayFirst : dayFirstEnglish) {
            if (locale == dayFirst) {
                return britishEnglish;
            }
        }
        return unitedStates;
    }
    for (const CLanguageFormat& entry : languages) {
        if (entry.language == language) {
            return entry.format;
        }
    }
    return invariant;
}

/*
 * Converts between DATE values and locale text. Formatting splits the value into a whole day and
 * seconds, turns the day into a calendar date with integer arithmetic and joins the parts in the
 * locale's order. For parsing, tokenize cuts the text into tokens, CDateParser consumes them from
 * left to right, and orderedDate decides which number is the day, month or year and checks their
 * ranges. Text is accepted only if no token is left over.
 */
#include "DateText.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Days from 30 December 1899 to a civil date (proleptic Gregorian).
int64_t daysFromCivil(int64_t year, int month, int day)
{
    // Years are counted from March, so that a leap day is the last day of its year; January and
    // February belong to the year before.
    year -= month <= 2 ? 1 : 0;
    // Subtracting 399 makes the division round down for negative years: year -1 gives era -1 and
    // year 399 of that era.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    // Gives the days before a month counted from March: March (0) gives 0, April (1) gives 155 / 5
    // = 31, May (2) gives 308 / 5 = 61.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days. For 1 January 1970 the first two terms give 4 * 146097
    // + 135080 = 719468, so the result is 25569.
    return era * 146097 + dayOfEra - 719468 + 25569;
}

// The inverse of daysFromCivil; the two must keep the same offsets and the same March-based year.
void civilFromDays(int64_t days, int64_t& year, int& month, int& day)
{
    days += 719468 - 25569;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    // Takes out the leap days before dividing by 365. The last term keeps the final day of an era
    // in year 399: 146096 - 100 + 4 - 1 = 145999, and 145999 / 365 is 399, where 146000 would give
    // 400.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Inverts the month formula: day 30 gives 152 / 153 = 0 (March), day 31 gives 157 / 153 = 1
    // (April).
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// `month` indexes the table, so it must already be known to be 1 to 12.
int daysInMonth(int64_t year, int month)
{
    static const int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// `value` must not be negative. `width` is a minimum: 5 with width 2 gives "05", while 2024 keeps
// its four digits. The do loop makes zero come out as "0".
std::u16string number(int64_t value, size_t width)
{
    std::u16string digits;
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    } while (value > 0);
    while (digits.size() < width) {
        digits.insert(digits.begin(), u'0');
    }
    return digits;
}

std::u16string dateText(int64_t year, int month, int day, const CLocaleFormat& format)
{
    const size_t width = format.padDayMonth ? 2 : 1;
    const std::u16string separator(1, format.dateSeparator);
    switch (format.dateOrder) {
    case TDateOrder::MonthDayYear:
        return number(month, width) + separator + number(day, width) + separator + number(year, 4);
    case TDateOrder::DayMonthYear:
        return number(day, width) + separator + number(month, width) + separator + number(year, 4);
    case TDateOrder::YearMonthDay:
        return number(year, 4) + separator + number(month, width) + separator + number(day, width);
    }
    return {};
}

std::u16string timeText(int64_t seconds, const CLocaleFormat& format)
{
    const int64_t hour = seconds / 3600;
    const std::u16string minutesAndSeconds = u":" + number(seconds / 60 % 60, 2) + u":" + number(seconds % 60, 2);
    if (!format.twelveHour) {
        return number(hour, 2) + minutesAndSeconds;
    }
    // Hours 0 and 12 both show as 12: 0 is 12 AM, 12 is 12 PM and 13 is 1 PM.
    return number(hour % 12 == 0 ? 12 : hour % 12, 1) + minutesAndSeconds + (hour < 12 ? u" AM" : u" PM");
}

char16_t lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// The text split into numbers (with their digit count), separators and the AM / PM words.
struct CToken {
    enum class TKind { Number, Separator, Morning, Afternoon } kind;
    int64_t value = 0;
    size_t digits = 0;
    char16_t separator = 0;
};

bool tokenize(const std::u16string& text, std::vector<CToken>& tokens)
{
    for (size_t i = 0; i < text.size();) {
        const char16_t c = text[i];
        if (c >= u'0' && c <= u'9') {
            CToken token { CToken::TKind::Number };
            // Stopping at nine digits keeps the value from overflowing. A longer run becomes two
            // adjacent numbers, which the parser does not accept.
            for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9' && token.digits < 9; ++i, ++token.digits) {
                token.value = token.value * 10 + (text[i] - u'0');
            }
            tokens.push_back(token);
        } else if (c == u' ' || c == u'\t' || c == 0x00A0) {
            ++i;
            // A blank counts only straight after a number. Leading and repeated blanks vanish, as
            // do those after another separator, so "1/ 2/2024" parses but "1 /2/2024" does not.
            if (!tokens.empty() && tokens.back().kind == CToken::TKind::Number) {
                tokens.push_back({ CToken::TKind::Separator, 0, 0, u' ' });
            }
        } else if (c == u'/' || c == u'.' || c == u'-' || c == u':' || c == u'T') {
            tokens.push_back({ CToken::TKind::Separator, 0, 0, c });
            ++i;
        } else if (i + 1 < text.size() && lower(text[i + 1]) == u'm' && (lower(c) == u'a' || lower(c) == u'p')) {
            // Needs no blank before it, so "10:30pm" splits like "10:30 PM".
            tokens.push_back({ lower(c) == u'a' ? CToken::TKind::Morning : CToken::TKind::Afternoon });
            i += 2;
        } else {
            return false;
        }
    }
    // A trailing blank separates nothing.
    while (!tokens.empty() && tokens.back().kind == CToken::TKind::Separator && tokens.back().separator == u' ') {
        tokens.pop_back();
    }
    return true;
}

// A cursor over the tokens, which it only refers to, so the vector must outlive it. Number and
// Separator move forward only on a match. DatePart restores the position when it fails; TimePart
// does not, so a caller has to give up after its failure.
class CDateParser {
public:
    explicit CDateParser(const std::vector<CToken>& tokens)
        : tokens(tokens)
    {
    }

    bool AtEnd() const { return position == tokens.size(); }
    bool Number(int64_t& value, size_t* digits = nullptr)
    {
        if (AtEnd() || tokens[position].kind != CToken::TKind::Number) {
            return false;
        }
        value = tokens[position].value;
        if (digits != nullptr) {
            *digits = tokens[position].digits;
        }
        ++position;
        return true;
    }
    // `allowed` is a zero-terminated set of alternatives, not a sequence to match; `found`
    // receives the one that was there.
    bool Separator(const char16_t* allowed, char16_t& found)
    {
        if (AtEnd() || tokens[position].kind != CToken::TKind::Separator) {
            return false;
        }
        for (const char16_t* c = allowed; *c != 0; ++c) {
            if (*c == tokens[position].separator) {
                found = *c;
                ++position;
                return true;
            }
        }
        return false;
    }
    // Three numbers with one date separator between them.
    bool DatePart(int64_t parts[3], size_t digits[3])
    {
        const size_t start = position;
        char16_t separator = 0;
        char16_t second = 0;
        if (Number(parts[0], &digits[0]) && Separator(u"/.-", separator) && Number(parts[1], &digits[1])
            && Separator(u"/.-", second) && second == separator && Number(parts[2], &digits[2])) {
            return true;
        }
        // Lets the same tokens be read as a time: for "10:30" the 10 has already been consumed
        // when the colon fails to match.
        position = start;
        return false;
    }
    bool TimePart(int64_t& seconds)
    {
        int64_t hour = 0;
        int64_t minute = 0;
        int64_t second = 0;
        char16_t colon = 0;
        if (!Number(hour) || !Separator(u":", colon) || !Number(minute)) {
            return false;
        }
        // Seconds are optional, but a second colon requires them: "10:30:" is refused.
        if (Separator(u":", colon) && !Number(second)) {
            return false;
        }
        // The blank before AM or PM is optional, so the result is ignored.
        Separator(u" ", colon);
        if (!AtEnd() && (tokens[position].kind == CToken::TKind::Morning || tokens[position].kind == CToken::TKind::Afternoon)) {
            if (hour < 1 || hour > 12) {
                return false;
            }
            // 12 AM becomes 0, 12 PM becomes 12 and 1 PM becomes 13.
            hour = hour % 12 + (tokens[position].kind == CToken::TKind::Afternoon ? 12 : 0);
            ++position;
        }
        if (hour > 23 || minute > 59 || second > 59) {
            return false;
        }
        seconds = hour * 3600 + minute * 60 + second;
        return true;
    }

private:
    const std::vector<CToken>& tokens;
    size_t position = 0;
};

// Goes by the digits typed, not the value: "29" is 2029 and "30" is 1930, but "029" stays 29 and
// orderedDate then refuses it.
int64_t fullYear(int64_t year, size_t digits)
{
    if (digits > 2) {
        return year;
    }
    return year < 30 ? 2000 + year : 1900 + year;
}

bool orderedDate(const int64_t parts[3], const size_t digits[3], const CLocaleFormat& format, int64_t& days)
{
    int64_t year;
    int64_t month;
    int64_t day;
    // Four digits in front override the locale, so 2024-03-05 is 5 March under every date order.
    if (digits[0] == 4 || format.dateOrder == TDateOrder::YearMonthDay) {
        year = fullYear(parts[0], digits[0]);
        month = parts[1];
        day = parts[2];
    } else if (format.dateOrder == TDateOrder::MonthDayYear) {
        month = parts[0];
        day = parts[1];
        year = fullYear(parts[2], digits[2]);
    } else {
        day = parts[0];
        month = parts[1];
        year = fullYear(parts[2], digits[2]);
    }
    // The month test must come before daysInMonth, which uses the month as an index.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, static_cast<int>(month))) {
        return false;
    }
    days = daysFromCivil(year, static_cast<int>(month), static_cast<int>(day));
    return true;
}

} // namespace

std::u16string DateToText(DATE date, const CLocaleFormat& format)
{
    // Truncation goes towards zero and the fraction loses its sign: -1.25 is day -1 at 0.25 of a
    // day, 06:00.
    int64_t day = static_cast<int64_t>(std::trunc(date));
    int64_t seconds = static_cast<int64_t>(std::llround(std::fabs(date - std::trunc(date)) * 86400.0));
    // Rounding to seconds can fill the day: a fraction of 0.999999 gives 86399.9, rounded to
    // 86400, which is midnight of the next day.
    if (seconds == 86400) {
        ++day;
        seconds = 0;
    }
    int64_t year;
    int month;
    int dayOfMonth;
    civilFromDays(day, year, month, dayOfMonth);
    if (day == 0) {
        return timeText(seconds, format);
    }
    const std::u16string text = dateText(year, month, dayOfMonth, format);
    return seconds == 0 ? text : text + u" " + timeText(seconds, format);
}

bool TextToDate(const std::u16string& text, const CLocaleFormat& format, DATE& date)
{
    std::vector<CToken> tokens;
    if (!tokenize(text, tokens) || tokens.empty()) {
        return false;
    }
    CDateParser parser(tokens);
    int64_t parts[3];
    size_t digits[3];
    int64_t days = 0;
    int64_t seconds = 0;
    char16_t separator = 0;
    // The date is tried first; if there is none, the day stays 0 and the whole text must be a
    // time.
    if (parser.DatePart(parts, digits)) {
        if (!orderedDate(parts, digits, format, days)) {
            return false;
        }
        // A date may stand alone; otherwise one blank or T and a complete time must follow.
        if (!parser.AtEnd() && (!parser.Separator(u" T", separator) || !parser.TimePart(seconds))) {
            return false;
        }
    } else if (!parser.TimePart(seconds)) {
        return false;
    }
    if (!parser.AtEnd()) {
        return false;
    }
    // Before day 0 the time still counts forward from midnight, so it moves the value towards zero.
    const double time = static_cast<double>(seconds) / 86400.0;
    // 06:00 on day -1 is stored as -1.25. Adding the time would give -0.75, which DateToText reads
    // as 18:00 on day 0.
    date = static_cast<double>(days) + (days < 0 ? -time : time);
    return true;
}

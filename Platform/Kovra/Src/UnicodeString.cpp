/*
 * Holds UTF-16 text in a std::u16string and counts lengths and positions in code units, so a
 * character outside the basic plane takes two. Range operations pass through clampRange, so
 * positions outside the text are pulled to its ends instead of failing, and searches report a miss
 * as -1. Case-insensitive work maps one unit at a time through ToLowerCodeUnit. Direct writing
 * goes through GetBufferSetLength, then ReleaseBuffer, which fixes the final length.
 */
#include <Kovra/UnicodeString.h>

#include <algorithm>

namespace Kovra {

namespace {

// Clamps `start` to [0, length] and `count` to what remains after it.
void clampRange(int length, int& start, int& count)
{
    // start is settled first because the limit for count depends on it: with length 5, start 3 and
    // count 10 become 3 and 2, and start 8 becomes 5 with count 0.
    start = std::clamp(start, 0, length);
    count = std::clamp(count, 0, length - start);
}

// Maps unit by unit, so the copy has the same length and a position found in it is valid in the
// original.
std::u16string lowerCopy(std::u16string_view text)
{
    std::u16string result(text);
    std::transform(result.begin(), result.end(), result.begin(), ToLowerCodeUnit);
    return result;
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

// Turns the library's npos into -1, the value callers test for.
int toPosition(size_t found)
{
    return found == std::u16string::npos ? -1 : static_cast<int>(found);
}

} // namespace

CUnicodeString::CUnicodeString(const char16_t* text)
{
    // A null pointer gives an empty string; otherwise the text ends at the first NUL.
    if (text != nullptr) {
        this->text = text;
    }
}

CUnicodeString::CUnicodeString(const char16_t* text, int length)
{
    // Exactly length units are taken, embedded NULs included; a null pointer or a length of zero
    // or less gives an empty string.
    if (text != nullptr && length > 0) {
        this->text.assign(text, static_cast<size_t>(length));
    }
}

char16_t CUnicodeString::operator[](int index) const
{
    // An index outside the text reads as NUL, so a scan may look one unit past the end without a
    // length check.
    return index >= 0 && index < Length() ? text[static_cast<size_t>(index)] : u'\0';
}

int CUnicodeString::Compare(const CUnicodeString& other) const
{
    // Ordering is by code unit value, not by language or code point: U+1F600 begins with 0xD83D
    // and so sorts before U+FF5E.
    return sign(text.compare(other.text));
}

int CUnicodeString::CompareNoCase(const CUnicodeString& other) const
{
    const size_t common = std::min(text.size(), other.text.size());
    for (size_t i = 0; i < common; i++) {
        const char16_t a = ToLowerCodeUnit(text[i]);
        const char16_t b = ToLowerCodeUnit(other.text[i]);
        if (a != b) {
            return a < b ? -1 : 1;
        }
    }
    // Reached only when the shared part matches without case; the shorter text then sorts first,
    // so "AB" comes before "abc".
    return text.size() < other.text.size() ? -1 : (text.size() > other.text.size() ? 1 : 0);
}

int CUnicodeString::Find(const CUnicodeString& what, int start) const
{
    // A negative start searches from the beginning and one past the end gives -1. An empty what is
    // found at start itself while start is within the length.
    return toPosition(text.find(what.text, static_cast<size_t>(std::max(start, 0))));
}

int CUnicodeString::Find(char16_t what, int start) const
{
    return toPosition(text.find(what, static_cast<size_t>(std::max(start, 0))));
}

int CUnicodeString::FindNoCase(const CUnicodeString& what, int start) const
{
    // Both sides are lowered into temporary copies on each call, which costs two allocations for
    // longer texts.
    return toPosition(lowerCopy(text).find(lowerCopy(what.text), static_cast<size_t>(std::max(start, 0))));
}

CUnicodeString CUnicodeString::Left(int count) const
{
    return Mid(0, count);
}

CUnicodeString CUnicodeString::Mid(int start) const
{
    // Length() is more than can remain after a positive start; the clamp in the other overload
    // cuts it to the rest.
    return Mid(start, Length());
}

CUnicodeString CUnicodeString::Mid(int start, int count) const
{
    // A negative start moves to 0 without shortening count, so Mid(-2, 3) gives the first three
    // units.
    clampRange(Length(), start, count);
    return CUnicodeString(text.substr(static_cast<size_t>(start), static_cast<size_t>(count)));
}

CUnicodeString CUnicodeString::Last(int count) const
{
    // Clamping first keeps Length() - count between 0 and Length(): the last 2 of 6 units start at
    // 4, and a count of 9 returns the whole text.
    count = std::clamp(count, 0, Length());
    return Mid(Length() - count, count);
}

void CUnicodeString::StrDel(int pos, int count)
{
    clampRange(Length(), pos, count);
    text.erase(static_cast<size_t>(pos), static_cast<size_t>(count));
}

void CUnicodeString::StrReplace(int pos, int count, const CUnicodeString& with)
{
    // A count of 0 inserts at pos, and a pos past the end appends.
    clampRange(Length(), pos, count);
    text.replace(static_cast<size_t>(pos), static_cast<size_t>(count), with.text);
}

CUnicodeString& CUnicodeString::Trim()
{
    const auto first = std::find_if_not(text.begin(), text.end(), IsWhiteSpaceCodeUnit);
    // The backward search stops at first, so text made only of white space gives an empty range
    // and not a reversed one; base() turns the result into the end just past the last kept unit.
    const auto last = std::find_if_not(text.rbegin(), std::make_reverse_iterator(first), IsWhiteSpaceCodeUnit).base();
    text = std::u16string(first, last);
    return *this;
}

CUnicodeString& CUnicodeString::MakeLower()
{
    std::transform(text.begin(), text.end(), text.begin(), ToLowerCodeUnit);
    return *this;
}

bool CUnicodeString::HasPrefix(const CUnicodeString& prefix) const
{
    // The match is case-sensitive, and an empty prefix always matches.
    return View().starts_with(prefix.View());
}

bool CUnicodeString::HasSuffix(const CUnicodeString& suffix) const
{
    return View().ends_with(suffix.View());
}

unsigned CUnicodeString::HashKey() const
{
    // FNV-1a over the code units.
    unsigned hash = 2166136261u;
    for (char16_t unit : text) {
        // Each step mixes in a whole 16-bit unit, not single bytes, and the unsigned product wraps
        // modulo 2^32. Case is not folded, so keys agree with Compare and not with CompareNoCase.
        hash = (hash ^ unit) * 16777619u;
    }
    return hash;
}

// Existing text is kept up to length and added units are NUL. The caller may write length units
// through the pointer, which holds until the string is next changed.
char16_t* CUnicodeString::GetBufferSetLength(int length)
{
    text.resize(static_cast<size_t>(std::max(length, 0)));
    return text.data();
}

void CUnicodeString::ReleaseBuffer(int newLength)
{
    // A negative newLength means the writer left a terminator: the text is cut at the first NUL,
    // or kept whole if there is none.
    if (newLength < 0) {
        const size_t firstNul = text.find(u'\0');
        if (firstNul != std::u16string::npos) {
            text.resize(firstNul);
        }
    } else {
        // Can only shorten: a newLength above the size set earlier is cut to that size.
        text.resize(std::min(static_cast<size_t>(newLength), text.size()));
    }
}

CUnicodeString& CUnicodeString::operator+=(const CUnicodeString& other)
{
    text += other.text;
    return *this;
}

CUnicodeString& CUnicodeString::operator+=(const char16_t* other)
{
    // Null appends nothing, which also lets operator+ take a null right side.
    if (other != nullptr) {
        text += other;
    }
    return *this;
}

CUnicodeString& CUnicodeString::operator+=(char16_t unit)
{
    text += unit;
    return *this;
}

CUnicodeString operator+(const CUnicodeString& a, const CUnicodeString& b)
{
    CUnicodeString result(a);
    result += b;
    return result;
}

CUnicodeString operator+(const CUnicodeString& a, const char16_t* b)
{
    CUnicodeString result(a);
    result += b;
    return result;
}

CUnicodeString operator+(const char16_t* a, const CUnicodeString& b)
{
    // The constructor turns a null left side into an empty string, so the result is then just b.
    CUnicodeString result(a);
    result += b;
    return result;
}

} // namespace Kovra

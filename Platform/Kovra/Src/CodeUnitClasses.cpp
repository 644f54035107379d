/*
 * Lower-cases single UTF-16 units and recognises white space from fixed tables, independent of the
 * locale. Lower-casing tries ASCII, then fixed offsets, alternating runs and single pairs; a unit
 * found in none of them is returned unchanged.
 */
#include <Kovra/UnicodeString.h>

namespace Kovra {

namespace {

// A run of code units where upper and lower case alternate: the upper case unit has the
// parity of `first`, its lower case follows it.
struct CAlternatingRange {
    char16_t first;
    char16_t last;
};

// A run of upper case units whose lower case lies at a fixed distance.
struct COffsetRange {
    char16_t first;
    char16_t last;
    int offset;
};

// Each run must start at an upper case unit, because parity is counted from there. Units that
// break the pattern, such as 0x0130 and 0x0178, are left out and handled by the single mappings.
constexpr CAlternatingRange alternatingRanges[] = {
    { 0x0100, 0x012F },
    { 0x0132, 0x0137 },
    { 0x0139, 0x0148 },
    { 0x014A, 0x0177 },
    { 0x0179, 0x017E },
    { 0x03D8, 0x03EF },
    { 0x0460, 0x0481 },
    { 0x048A, 0x04BF },
    { 0x04C1, 0x04CE },
    { 0x04D0, 0x052F },
    { 0x1E00, 0x1E95 },
    { 0x1EA0, 0x1EFF },
};

// For example, 0x0410 + 32 gives 0x0430, while 0x0400 + 80 gives 0x0450. The gap at 0x00D7 is
// deliberate: the multiplication sign has no lower case.
constexpr COffsetRange offsetRanges[] = {
    { 0x00C0, 0x00D6, 32 },
    { 0x00D8, 0x00DE, 32 },
    { 0x0386, 0x0386, 38 },
    { 0x0388, 0x038A, 37 },
    { 0x038C, 0x038C, 64 },
    { 0x038E, 0x038F, 63 },
    { 0x0391, 0x03A1, 32 },
    { 0x03A3, 0x03AB, 32 },
    { 0x0400, 0x040F, 80 },
    { 0x0410, 0x042F, 32 },
    { 0x04C0, 0x04C0, 15 },
    { 0x0531, 0x0556, 48 },
    { 0xFF21, 0xFF3A, 32 },
};

struct CSingleMapping {
    char16_t upper;
    char16_t lower;
};

// Each result is one unit, so lower-casing never changes the length of a text.
constexpr CSingleMapping singleMappings[] = {
    { 0x0130, u'i' },
    { 0x0178, 0x00FF },
    { 0x1E9E, 0x00DF },
};

constexpr char16_t whiteSpaceUnits[] = {
    0x0009,
    0x000A,
    0x000B,
    0x000C,
    0x000D,
    0x0020,
    0x0085,
    0x00A0,
    0x1680,
    0x2000,
    0x2001,
    0x2002,
    0x2003,
    0x2004,
    0x2005,
    0x2006,
    0x2007,
    0x2008,
    0x2009,
    0x200A,
    0x2028,
    0x2029,
    0x202F,
    0x205F,
    0x3000,
};

} // namespace

char16_t ToLowerCodeUnit(char16_t unit)
{
    if (unit < 0x80) {
        return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit;
    }
    for (const COffsetRange& range : offsetRanges) {
        if (unit >= range.first && unit <= range.last) {
            return static_cast<char16_t>(unit + range.offset);
        }
    }
    for (const CAlternatingRange& range : alternatingRanges) {
        if (unit >= range.first && unit <= range.last) {
            // In the run from 0x0139, that unit has distance 0 and becomes 0x013A; 0x013A has
            // distance 1 and stays.
            const bool isUpper = (unit - range.first) % 2 == 0;
            return isUpper ? static_cast<char16_t>(unit + 1) : unit;
        }
    }
    for (const CSingleMapping& mapping : singleMappings) {
        if (unit == mapping.upper) {
            return mapping.lower;
        }
    }
    return unit;
}

bool IsWhiteSpaceCodeUnit(char16_t unit)
{
    // Matches exact units only: 0x00A0 counts as white space, but the zero-width 0x200B is not
    // listed and does not.
    for (char16_t whiteSpace : whiteSpaceUnits) {
        if (unit == whiteSpace) {
            return true;
        }
    }
    return false;
}

} // namespace Kovra

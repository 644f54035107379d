/*
 * Drives VariantChangeTypeEx with tables of conversions and compares the outcomes as text. A row
 * carries a source value, a target type and the expected text; check converts the source, turns a
 * success into text with describe and a failure into a short error name, and compares the two.
 * Because the text starts with the type, a right value under a wrong type also fails. The last
 * test calls the conversion directly, since it needs a source by reference and a destination that
 * is its own source.
 */
#include "CountingUnknown.h"

#include <Automation/Automation.h>
#include <Kovra/UnicodeString.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr LCID german = 0x0407;
constexpr LCID unitedStates = 0x0409;
constexpr LCID french = 0x040C;

// "I4 42", "BSTR 1.5", "DEC 12.5" …: the type and value of a result.
std::string describe(const VARIANT& v)
{
    char text[64];
    switch (v.vt) {
    case VT_EMPTY:
        return "EMPTY";
    case VT_NULL:
        return "NULL";
    case VT_I1:
        return "I1 " + std::to_string(v.cVal);
    case VT_UI1:
        return "UI1 " + std::to_string(v.bVal);
    case VT_I2:
        return "I2 " + std::to_string(v.iVal);
    case VT_UI2:
        return "UI2 " + std::to_string(v.uiVal);
    case VT_I4:
        return "I4 " + std::to_string(v.lVal);
    case VT_UI4:
        return "UI4 " + std::to_string(v.ulVal);
    case VT_I8:
        return "I8 " + std::to_string(v.llVal);
    case VT_UI8:
        return "UI8 " + std::to_string(v.ullVal);
    case VT_INT:
        return "INT " + std::to_string(v.intVal);
    case VT_R4:
        std::snprintf(text, sizeof text, "R4 %.9g", v.fltVal);
        return text;
    case VT_R8:
        // 17 significant digits tell any two doubles apart, so 0.1 shows as 0.10000000000000001
        // and an inexact result cannot hide.
        std::snprintf(text, sizeof text, "R8 %.17g", v.dblVal);
        return text;
    case VT_DATE:
        // Ten digits keep about a second of precision for present-day dates and hide the rounding
        // noise of the time fraction: 46391.6043402777 prints as 46391.60434.
        std::snprintf(text, sizeof text, "DATE %.10g", v.date);
        return text;
    case VT_CY:
        return "CY " + std::to_string(v.cyVal.int64);
    case VT_BOOL:
        return "BOOL " + std::to_string(v.boolVal);
    case VT_BSTR:
        // Taking the length from SysStringLen keeps embedded NULs and gives 0 for a null BSTR.
        return "BSTR " + Kovra::CUnicodeString(v.bstrVal, static_cast<int>(SysStringLen(v.bstrVal))).ToUtf8();
    case VT_DECIMAL: {
        std::string digits;
        // The magnitude has 96 bits, so Hi32 goes above Lo64 in a 128-bit integer. Digits come out
        // lowest first and are inserted at the front; the test for empty digits lets zero print as
        // 0. The scale is printed apart, so -1.25 with scale 2 reads -125e-2, and equal values
        // with different scales differ.
        for (unsigned __int128 rest = (static_cast<unsigned __int128>(v.decVal.Hi32) << 64) | v.decVal.Lo64;
             rest != 0 || digits.empty(); rest /= 10)
            digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(rest % 10)));
        return "DEC " + std::string(v.decVal.sign != 0 ? "-" : "") + digits + "e-" + std::to_string(v.decVal.scale);
    }
    case VT_DISPATCH:
        return "DISPATCH";
    case VT_UNKNOWN:
        return "UNKNOWN";
    default:
        return "vt " + std::to_string(v.vt);
    }
}

// A currency value is a 64-bit integer in units of 1/10000, so 25000 stands for 2.5.
CComVariant currency(LONGLONG units)
{
    CY value;
    value.int64 = units;
    return CComVariant(value);
}

// The value is the magnitude divided by ten to the power of the scale: 355 with scale 1 is 35.5.
// Hi32 stays zero from the initialiser, which limits these sources to 64-bit magnitudes.
CComVariant decimal(ULONGLONG magnitude, BYTE scale, bool negative = false)
{
    DECIMAL value {};
    value.Lo64 = magnitude;
    value.scale = scale;
    value.sign = negative ? DECIMAL_NEG : 0;
    return CComVariant(value);
}

struct CChangeCase {
    const char* name;
    CComVariant source;
    VARTYPE target;
    // Text as describe writes it, or the error name that check gives to a failure.
    std::string expected;
    LCID lcid = LOCALE_INVARIANT;
    USHORT flags = 0;
};

void check(const CChangeCase& item)
{
    CComVariant result;
    const HRESULT hr = VariantChangeTypeEx(&result, &item.source, item.lcid, item.flags, item.target);
    // Only S_OK counts as success; a code without a name here shows up as its decimal value.
    const std::string outcome = hr == S_OK ? describe(result)
        : hr == DISP_E_OVERFLOW             ? "OVERFLOW"
        : hr == DISP_E_TYPEMISMATCH         ? "TYPEMISMATCH"
        : hr == DISP_E_BADVARTYPE           ? "BADVARTYPE"
                                            : "hr " + std::to_string(hr);
    EXPECT_EQ(outcome, item.expected) << item.name;
    // The result began as VT_EMPTY, so another type here means that the failed call wrote to the
    // destination.
    if (hr != S_OK) {
        EXPECT_EQ(result.vt, VT_EMPTY) << item.name << ": a failed conversion changed the destination";
    }
}

TEST(VariantChangeTypeTests, NumbersConvertWithRoundingHalfToEvenAndRangeChecks)
{
    // Rounding comes before the range check: 255.5 goes to the even 256 and overflows UI1, while
    // 255.4 fits. Currency rounds after scaling by 10000, so 1.23456 becomes 12345.6 and then
    // 12346. 1.8446744073709552e19 is 2 to the 64th, one past the largest UI8. NULL converts to
    // EMPTY but not to I4.
    const CChangeCase cases[] = {
        { "I4 to I2", CComVariant(1234), VT_I2, "I2 1234" },
        { "I4 beyond I2", CComVariant(40000), VT_I2, "OVERFLOW" },
        { "negative to UI4", CComVariant(-1), VT_UI4, "OVERFLOW" },
        { "I8 to UI8", CComVariant(int64_t(1) << 62), VT_UI8, "UI8 4611686018427387904" },
        { "UI8 maximum to I8", CComVariant(UINT64_MAX), VT_I8, "OVERFLOW" },
        { "2.5 to I4 goes to even", CComVariant(2.5), VT_I4, "I4 2" },
        { "3.5 to I4 goes to even", CComVariant(3.5), VT_I4, "I4 4" },
        { "-2.5 to I4 goes to even", CComVariant(-2.5), VT_I4, "I4 -2" },
        { "255.4 to UI1", CComVariant(255.4), VT_UI1, "UI1 255" },
        { "255.5 beyond UI1", CComVariant(255.5), VT_UI1, "OVERFLOW" },
        { "-128 to I1", CComVariant(-128.0), VT_I1, "I1 -128" },
        { "R8 beyond R4", CComVariant(1e300), VT_R4, "OVERFLOW" },
        { "R8 to R4", CComVariant(0.5), VT_R4, "R4 0.5" },
        { "NaN to I4", CComVariant(std::nan("")), VT_I4, "OVERFLOW" },
        { "R8 beyond UI8", CComVariant(1.8446744073709552e19), VT_UI8, "OVERFLOW" },
        { "R8 to CY", CComVariant(1.23456), VT_CY, "CY 12346" },
        { "CY to I4 rounds", currency(25000), VT_I4, "I4 2" },
        { "CY to R8", currency(15000), VT_R8, "R8 1.5" },
        { "I8 beyond CY", CComVariant(INT64_MAX), VT_CY, "OVERFLOW" },
        { "DECIMAL to I4 rounds", decimal(355, 1), VT_I4, "I4 36" },
        { "negative DECIMAL to R8", decimal(125, 2, true), VT_R8, "R8 -1.25" },
        { "R8 to DECIMAL", CComVariant(0.1), VT_DECIMAL, "DEC 1e-1" },
        { "I8 to DECIMAL", CComVariant(int64_t(-7)), VT_DECIMAL, "DEC -7e-0" },
        { "DECIMAL to CY", decimal(123456, 5), VT_CY, "CY 12346" },
        { "R8 to DATE", CComVariant(45000.5), VT_DATE, "DATE 45000.5" },
        { "R8 beyond the last date", CComVariant(3e6), VT_DATE, "OVERFLOW" },
        { "DATE to I4", CComVariant(45000.75, VT_DATE), VT_I4, "I4 45001" },
        { "EMPTY to I4", CComVariant(), VT_I4, "I4 0" },
        { "NULL to I4", [] { CComVariant v; v.vt = VT_NULL; return v; }(), VT_I4, "TYPEMISMATCH" },
        { "NULL to EMPTY", [] { CComVariant v; v.vt = VT_NULL; return v; }(), VT_EMPTY, "EMPTY" },
        { "I4 to INT", CComVariant(5), VT_INT, "INT 5" },
    };
    for (const CChangeCase& item : cases)
        check(item);
}

TEST(VariantChangeTypeTests, BooleansAreMinusOneAndZero)
{
    // True becomes 255 as UI1 instead of failing the range check that the number -1 fails for UI4.
    // Conversion to BOOL tests for non-zero without rounding, so 0.25 is true although it would
    // round to 0. The words are matched without regard to case or surrounding spaces, and True as
    // text also converts to I4.
    const CChangeCase cases[] = {
        { "true to I4", CComVariant(true), VT_I4, "I4 -1" },
        { "true to UI1 has every bit set", CComVariant(true), VT_UI1, "UI1 255" },
        { "true to R8", CComVariant(true), VT_R8, "R8 -1" },
        { "false to I2", CComVariant(false), VT_I2, "I2 0" },
        { "a number to BOOL", CComVariant(0.25), VT_BOOL, "BOOL -1" },
        { "zero to BOOL", CComVariant(0), VT_BOOL, "BOOL 0" },
        { "true to text", CComVariant(true), VT_BSTR, "BSTR -1" },
        { "true to text as a word", CComVariant(true), VT_BSTR, "BSTR True", LOCALE_INVARIANT, VARIANT_ALPHABOOL },
        { "false to text as a word", CComVariant(false), VT_BSTR, "BSTR False", LOCALE_INVARIANT, VARIANT_ALPHABOOL },
        { "the word to BOOL", CComVariant(u" TRUE "), VT_BOOL, "BOOL -1" },
        { "the word false to BOOL", CComVariant(u"false"), VT_BOOL, "BOOL 0" },
        { "a numeric text to BOOL", CComVariant(u"0"), VT_BOOL, "BOOL 0" },
        { "the word to I4", CComVariant(u"True"), VT_I4, "I4 -1" },
        { "other text to BOOL", CComVariant(u"yes"), VT_BOOL, "TYPEMISMATCH" },
    };
    for (const CChangeCase& item : cases)
        check(item);
}

TEST(VariantChangeTypeTests, TextFollowsTheLocale)
{
    // A group separator is dropped without a check of the group size, so 1,5 is 15 in the
    // invariant locale. Text that is a number but does not fit overflows; text that is no number
    // is a type mismatch. For currency, -1.23455 scales to -12345.5 and rounds to the even -12346.
    // An R8 is written with 15 digits, which turns 0.30000000000000004 into 0.3. The long DECIMAL
    // row has 23 digits, more than a double can hold.
    const CChangeCase cases[] = {
        { "integer text", CComVariant(u" -42 "), VT_I4, "I4 -42" },
        { "group separators", CComVariant(u"1,234,567"), VT_I4, "I4 1234567" },
        { "decimal text to I4 rounds", CComVariant(u"2.5"), VT_I4, "I4 2" },
        { "exponent", CComVariant(u"1.5e3"), VT_I4, "I4 1500" },
        { "hex", CComVariant(u"&H1F"), VT_I4, "I4 31" },
        { "text beyond I2", CComVariant(u"40000"), VT_I2, "OVERFLOW" },
        { "text beyond R8", CComVariant(u"1e999"), VT_R8, "OVERFLOW" },
        { "no number", CComVariant(u"12abc"), VT_I4, "TYPEMISMATCH" },
        { "empty text", CComVariant(u""), VT_I4, "TYPEMISMATCH" },
        { "text to R8", CComVariant(u"0.1"), VT_R8, "R8 0.10000000000000001" },
        { "exact text to DECIMAL", CComVariant(u"12345678901234567890.123"), VT_DECIMAL, "DEC 12345678901234567890123e-3" },
        { "text to CY", CComVariant(u"-1.23455"), VT_CY, "CY -12346" },
        { "German decimal comma", CComVariant(u"1.234,5"), VT_R8, "R8 1234.5", german },
        { "German comma is no group separator in the invariant locale", CComVariant(u"1,5"), VT_R8, "R8 15" },
        { "French", CComVariant(u"2,25"), VT_R8, "R8 2.25", french },
        { "R8 to text", CComVariant(1.5), VT_BSTR, "BSTR 1.5" },
        { "R8 to German text", CComVariant(-1.5), VT_BSTR, "BSTR -1,5", german },
        { "R8 with 15 digits", CComVariant(0.1 + 0.2), VT_BSTR, "BSTR 0.3" },
        { "large R8", CComVariant(1e20), VT_BSTR, "BSTR 1E+20" },
        { "R4 with 7 digits", CComVariant(0.1f), VT_BSTR, "BSTR 0.1" },
        { "I8 to text", CComVariant(INT64_MIN), VT_BSTR, "BSTR -9223372036854775808" },
        { "CY to text", currency(-12500), VT_BSTR, "BSTR -1.25" },
        { "DECIMAL to text", decimal(1050, 3), VT_BSTR, "BSTR 1.05" },
        { "EMPTY to text", CComVariant(), VT_BSTR, "BSTR " },
    };
    for (const CChangeCase& item : cases)
        check(item);
}

TEST(VariantChangeTypeTests, DatesAsTextInTheLocale)
{
    // 4 January 2027 is day 46391; 14:30:15 is 0.6043402777.
    const DATE day = 46391;
    // Dividing by 86400.0 keeps the fraction; an integer division of the 52215 seconds would give
    // 0.
    const DATE afternoon = 46391 + (14 * 3600 + 30 * 60 + 15) / 86400.0;
    // Day 0 is 30 December 1899. The fraction counts forward from midnight even for negative
    // dates, so -1.25 is 29 December at 06:00, not 28 December at 18:00. A midnight time is left
    // out of the text, and so is the date when the day is 0.
    const CChangeCase cases[] = {
        { "a day, invariant", CComVariant(day, VT_DATE), VT_BSTR, "BSTR 01/04/2027" },
        { "a day and time, invariant", CComVariant(afternoon, VT_DATE), VT_BSTR, "BSTR 01/04/2027 14:30:15" },
        { "United States", CComVariant(afternoon, VT_DATE), VT_BSTR, "BSTR 1/4/2027 2:30:15 PM", unitedStates },
        { "German", CComVariant(afternoon, VT_DATE), VT_BSTR, "BSTR 04.01.2027 14:30:15", german },
        { "a time alone", CComVariant(0.25, VT_DATE), VT_BSTR, "BSTR 06:00:00" },
        { "before day 0", CComVariant(-1.25, VT_DATE), VT_BSTR, "BSTR 12/29/1899 06:00:00" },
        { "text to DATE, invariant", CComVariant(u"01/04/2027 14:30:15"), VT_DATE, "DATE 46391.60434" },
        { "text to DATE, ISO", CComVariant(u"2027-01-04"), VT_DATE, "DATE 46391" },
        { "text to DATE, German", CComVariant(u"4.1.2027"), VT_DATE, "DATE 46391", german },
        { "text to DATE with PM", CComVariant(u"1/4/2027 2:30:15 PM"), VT_DATE, "DATE 46391.60434", unitedStates },
        { "a time to DATE", CComVariant(u"18:00"), VT_DATE, "DATE 0.75" },
        { "a two-digit year", CComVariant(u"1/4/27"), VT_DATE, "DATE 46391" },
        { "before day 0 from text", CComVariant(u"12/29/1899 06:00:00"), VT_DATE, "DATE -1.25" },
        { "no such day", CComVariant(u"02/30/2027"), VT_DATE, "TYPEMISMATCH" },
        { "no date", CComVariant(u"soon"), VT_DATE, "TYPEMISMATCH" },
        { "a date beyond the range to text", CComVariant(1e7, VT_DATE), VT_BSTR, "OVERFLOW" },
    };
    for (const CChangeCase& item : cases)
        check(item);
}

// An object whose default member is a number.
class CValueObject final : public CDispatchObject {
protected:
    const CDispatchTable& DispatchTable() const override
    {
        // Built on the first call and shared by later ones. DISPID_VALUE makes this property the
        // default member that the conversion reads; its 7.5 then rounds to the even 8 for VT_I4.
        static const CDispatchTable table { DispPropertyGet(u"Value", [](CValueObject&) { return 7.5; }).WithId(DISPID_VALUE) };
        return table;
    }
    // Owned by the test: an extra Release shows in the count instead of deleting it.
    void FinalRelease() noexcept override { }
};

TEST(VariantChangeTypeTests, ObjectsAndTypesThatDoNotConvert)
{
    CValueObject object;
    CCountingUnknown plain;
    {
        // The inner block destroys the table, and with it the references its variants hold, before
        // the counts are read below.
        const CChangeCase cases[] = {
            { "an object's default member", CComVariant(static_cast<IDispatch*>(&object)), VT_I4, "I4 8" },
            { "no default member lookup", CComVariant(static_cast<IDispatch*>(&object)), VT_I4, "TYPEMISMATCH", LOCALE_INVARIANT,
                VARIANT_NOVALUEPROP },
            { "an object to IUnknown", CComVariant(static_cast<IDispatch*>(&object)), VT_UNKNOWN, "UNKNOWN" },
            { "IUnknown to IDispatch", CComVariant(static_cast<IUnknown*>(&plain)), VT_DISPATCH, "DISPATCH" },
            { "a number to an object", CComVariant(1), VT_DISPATCH, "TYPEMISMATCH" },
            { "an error code to I4", CComVariant(int32_t(E_FAIL), VT_ERROR), VT_I4, "TYPEMISMATCH" },
            { "a reference target", CComVariant(1), VT_I4 | VT_BYREF, "BADVARTYPE" },
            { "an unknown target", CComVariant(1), 0x7F, "BADVARTYPE" },
            { "an array to another type", CComVariant(SafeArrayCreateVector(VT_I4, 0, 1)), VT_I4, "TYPEMISMATCH" },
        };
        for (const CChangeCase& item : cases)
            check(item);
    }
    // A count of 1 means that the conversions released what they acquired, including on the paths
    // that fail.
    EXPECT_EQ(object.ReferenceCount(), 1u);
    EXPECT_EQ(plain.ReferenceCount(), 1u);
}

TEST(VariantChangeTypeTests, ByReferenceSourcesAndConversionInPlace)
{
    int32_t number = 12;
    VARIANT reference;
    reference.vt = VT_BYREF | VT_I4;
    // The variant only borrows number, which must outlive it; a plain VARIANT frees nothing at the
    // end of its scope.
    reference.plVal = &number;
    CComVariant text;
    EXPECT_EQ(VariantChangeType(&text, &reference, 0, VT_BSTR), S_OK);
    EXPECT_EQ(describe(text), "BSTR 12");

    // The destination may be the source: the text is freed, the number takes its place.
    EXPECT_EQ(VariantChangeType(&text, &text, 0, VT_R8), S_OK);
    EXPECT_EQ(describe(text), "R8 12");
    EXPECT_EQ(text.ChangeType(VT_BSTR), S_OK);
    EXPECT_EQ(describe(text), "BSTR 12");
    // A failed conversion in place must leave the old text whole, so the source may not be cleared
    // before the new value is ready.
    EXPECT_EQ(text.ChangeType(VT_DISPATCH), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(describe(text), "BSTR 12");
    EXPECT_EQ(VariantChangeType(nullptr, &text, 0, VT_I4), E_INVALIDARG);
}

} // namespace

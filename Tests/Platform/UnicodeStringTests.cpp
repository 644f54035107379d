/*
 * Checks CUnicodeString as a string of UTF-16 units: conversion from and to UTF-8, searching,
 * comparing, cutting, direct buffer access and use as a container key. Many tests walk a table of
 * inputs and expected results, and some stream an input into the assertion so that a failing row
 * can be told apart. Lengths and indexes count UTF-16 units, but a position in UTF-8 input counts
 * bytes. The tests share no state and do not depend on their order.
 */
#include "UnicodeStringPrinter.h"

#include <Kovra/UnicodeString.h>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <unordered_set>

using Kovra::CUnicodeString;

TEST(UnicodeStringTests, Utf8RoundTripKeepsSurrogatePairs)
{
    // U+1F600 needs a surrogate pair; U+00E9 and U+20AC take one unit each.
    const std::string utf8 = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    const CUnicodeString text = CUnicodeString::FromUtf8(utf8);

    // One unit each for the first three characters plus two for the surrogate pair makes 5.
    EXPECT_EQ(5, text.Length());
    EXPECT_EQ(u'\xD83D', text[3]);
    EXPECT_EQ(u'\xDE00', text[4]);
    EXPECT_EQ(utf8, text.ToUtf8());
}

TEST(UnicodeStringTests, InvalidUtf8BecomesReplacementCharacters)
{
    // A truncated but so far valid sequence becomes a single U+FFFD, while bytes that cannot
    // belong together get one each: E2 82 gives one, but ED A0 80 gives three because A0 may not
    // follow ED. The split literals matter, since a hex escape swallows the hex digits after it
    // and would take in the b.
    const std::pair<std::string, std::u16string> cases[] = {
        { "\xFF", u"\xFFFD" }, // never a lead byte
        { "a\x80"
          "b",
            u"a\xFFFD"
            "b" }, // stray continuation
        { "\xC0\xAF", u"\xFFFD\xFFFD" }, // overlong form
        { "\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD" }, // encoded surrogate
        { "\xE2\x82", u"\xFFFD" }, // truncated sequence
        { "\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD" }, // above U+10FFFF
    };
    for (const auto& [utf8, expected] : cases) {
        EXPECT_EQ(CUnicodeString(expected.c_str()), CUnicodeString::FromUtf8(utf8)) << utf8;
    }
}

TEST(UnicodeStringTests, FirstInvalidUtf8IsWhereTheFirstReplacementGoes)
{
    // Offsets count bytes, so the surrogate after the three-byte euro sign is reported at 3,
    // though it follows just one UTF-16 unit. A truncated sequence is reported at its lead byte,
    // not where the bytes run out.
    const std::pair<std::string, std::optional<size_t>> cases[] = {
        { "", std::nullopt },
        { "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", std::nullopt },
        { "\xEF\xBF\xBD", std::nullopt }, // U+FFFD itself is valid
        { "ab\xFF", 2 },
        { "\xC3\xA9\x80", 2 }, // stray continuation after a valid pair
        { "x\xC0\xAF", 1 }, // overlong form
        { "\xE2\x82\xAC\xED\xA0\x80", 3 }, // encoded surrogate
        { "abc\xE2\x82", 3 }, // truncated at the end
        { "\xE2\x82z", 0 }, // truncated before an ASCII byte
        { "\xF4\x90\x80\x80", 0 }, // above U+10FFFF
    };
    for (const auto& [utf8, expected] : cases) {
        EXPECT_EQ(expected, CUnicodeString::FirstInvalidUtf8(utf8)) << utf8;
    }
}

TEST(UnicodeStringTests, FirstUnpairedSurrogateIsWhereTheFirstReplacementGoes)
{
    // A high surrogate pairs only with the unit right after it. In D800 D800 DC00 the first is
    // therefore unpaired at 0, although the last two units form a pair.
    const std::pair<std::u16string, std::optional<int>> cases[] = {
        { u"", std::nullopt },
        { u"a\xD83D\xDE00\xFFFD", std::nullopt }, // a pair, and U+FFFD itself
        { u"ab\xD800", 2 }, // high at the end
        { u"\xD800x", 0 }, // high before another unit
        { u"\xD83D\xDE00\xDC00", 2 }, // low after a whole pair
        { u"\xD800\xD800\xDC00", 0 }, // high before a pair
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(expected, CUnicodeString(text.c_str(), static_cast<int>(text.size())).FirstUnpairedSurrogate())
            << CUnicodeString(text.c_str()).ToUtf8();
    }
}

TEST(UnicodeStringTests, UnpairedSurrogateBecomesReplacementCharacterInUtf8)
{
    EXPECT_EQ("a\xEF\xBF\xBD"
              "b",
        CUnicodeString(u"a\xD800"
                       "b")
            .ToUtf8());
    EXPECT_EQ("\xEF\xBF\xBD", CUnicodeString(u"\xDC00").ToUtf8());
}

TEST(UnicodeStringTests, Find)
{
    // A negative start counts as 0, and a start past the end finds nothing. An empty search text
    // matches at the start position itself, even at 3 in a text of length 3.
    struct {
        const char16_t* text;
        const char16_t* what;
        int start;
        int expected;
    } cases[] = {
        { u"abcabc", u"bc", 0, 1 },
        { u"abcabc", u"bc", 2, 4 },
        { u"abcabc", u"x", 0, -1 },
        { u"abc", u"", 2, 2 },
        { u"abc", u"", 3, 3 },
        { u"abc", u"a", -4, 0 },
        { u"abc", u"a", 10, -1 },
        { u"abc", u"abcd", 0, -1 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, CUnicodeString(c.text).Find(c.what, c.start)) << c.start;
    }
    EXPECT_EQ(2, CUnicodeString(u"abc").Find(u'c'));
    EXPECT_EQ(-1, CUnicodeString(u"abc").Find(u'c', 3));
}

TEST(UnicodeStringTests, FindNoCaseFoldsLatinGreekAndCyrillic)
{
    // U+0401 and U+0451 lie 0x50 apart while the basic Cyrillic letters lie 0x20 apart, so one
    // fixed offset cannot fold both.
    struct {
        const char16_t* text;
        const char16_t* what;
        int expected;
    } cases[] = {
        { u"Hello World", u"WORLD", 6 },
        { u"Fa\u00C7ADE", u"\u00E7ade", 2 }, // Latin-1
        { u"\u0391\u0392\u0393", u"\u03B2\u03B3", 1 }, // Greek
        { u"\u041C\u043E\u0441\u043A\u0432\u0430", u"\u0421\u041A\u0412", 2 }, // Cyrillic
        { u"\u0401\u0436", u"\u0451\u0416", 0 }, // Cyrillic Ё/ё beyond the basic range
        { u"abc", u"ABD", -1 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, CUnicodeString(c.text).FindNoCase(c.what)) << CUnicodeString(c.text).ToUtf8();
    }
}

TEST(UnicodeStringTests, CompareAndCompareNoCase)
{
    // Only the sign of an unequal result is checked, not its size. A text that is a prefix of the
    // other sorts first.
    EXPECT_LT(CUnicodeString(u"abc").Compare(u"abd"), 0);
    EXPECT_GT(CUnicodeString(u"abcd").Compare(u"abc"), 0);
    EXPECT_EQ(0, CUnicodeString(u"abc").Compare(u"abc"));
    EXPECT_EQ(0, CUnicodeString(u"\u0414\u043E\u041C").CompareNoCase(u"\u0434\u041E\u043C"));
    EXPECT_LT(CUnicodeString(u"ab").CompareNoCase(u"ABC"), 0);
    EXPECT_GT(CUnicodeString(u"b").CompareNoCase(u"A"), 0);
}

TEST(UnicodeStringTests, MakeLowerLeavesSurrogatesAndUncasedText)
{
    // U+0130 must become a plain i, because its full lower-case form has two code points and would
    // change the length. The pair D801 DC00 is a capital letter with a lower-case form, yet it is
    // expected to stay as it is.
    CUnicodeString text(u"A\u00C9\u0130\u03A3\u042F\xD801\xDC00z1");
    text.MakeLower();
    EXPECT_EQ(CUnicodeString(u"a\u00E9i\u03C3\u044F\xD801\xDC00z1"), text);
}

TEST(UnicodeStringTests, Trim)
{
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        { u"  a b  ", u"a b" },
        { u"\t\r\n\v\fx\u00A0\u2003\u3000", u"x" },
        { u"   ", u"" },
        { u"", u"" },
        { u"x", u"x" },
    };
    for (const auto& [text, expected] : cases) {
        CUnicodeString value(text);
        EXPECT_EQ(CUnicodeString(expected), value.Trim());
    }
}

TEST(UnicodeStringTests, SubstringsClampTheirArguments)
{
    // Out-of-range arguments are cut to the text instead of failing: Mid(4, 99) yields the two
    // units that remain, and negative counts yield an empty string.
    const CUnicodeString text(u"abcdef");
    struct {
        CUnicodeString actual;
        const char16_t* expected;
    } cases[] = {
        { text.Left(2), u"ab" },
        { text.Left(-1), u"" },
        { text.Left(99), u"abcdef" },
        { text.Mid(4), u"ef" },
        { text.Mid(-3), u"abcdef" },
        { text.Mid(99), u"" },
        { text.Mid(1, 3), u"bcd" },
        { text.Mid(4, 99), u"ef" },
        { text.Mid(2, -1), u"" },
        { text.Last(2), u"ef" },
        { text.Last(99), u"abcdef" },
        { text.Last(-2), u"" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CUnicodeString(c.expected), c.actual);
    }
}

TEST(UnicodeStringTests, StrDelAndStrReplace)
{
    // A negative position moves to 0 but the count is kept, so (-2, 1) still removes the a. A
    // count of 0 turns StrReplace into an insertion, and position 6, the end of the text, turns it
    // into an append.
    struct {
        int pos;
        int count;
        const char16_t* afterDelete;
        const char16_t* afterReplace;
    } cases[] = {
        { 1, 2, u"adef", u"aXYdef" },
        { 4, 99, u"abcd", u"abcdXY" },
        { -2, 1, u"bcdef", u"XYbcdef" },
        { 6, 1, u"abcdef", u"abcdefXY" },
        { 2, 0, u"abcdef", u"abXYcdef" },
    };
    for (const auto& c : cases) {
        CUnicodeString deleted(u"abcdef");
        deleted.StrDel(c.pos, c.count);
        EXPECT_EQ(CUnicodeString(c.afterDelete), deleted) << c.pos << "," << c.count;
        CUnicodeString replaced(u"abcdef");
        replaced.StrReplace(c.pos, c.count, u"XY");
        EXPECT_EQ(CUnicodeString(c.afterReplace), replaced) << c.pos << "," << c.count;
    }
}

TEST(UnicodeStringTests, EmbeddedNulsAndReleaseBuffer)
{
    CUnicodeString text(u"ab\0cd", 5);
    EXPECT_EQ(5, text.Length());
    EXPECT_EQ(3, text.Find(u'c'));

    char16_t* buffer = text.GetBufferSetLength(8);
    EXPECT_EQ(u'\0', buffer[7]);
    buffer[5] = u'x';
    // Without an argument the length is found again from the first NUL. That is still unit 2 of
    // the original text, so the x written at 5 is dropped.
    text.ReleaseBuffer();
    EXPECT_EQ(CUnicodeString(u"ab"), text);

    buffer = text.GetBufferSetLength(4);
    buffer[2] = u'\0';
    buffer[3] = u'z';
    // An explicit length keeps the units after the NUL, and the terminator must then stand at
    // index 4.
    text.ReleaseBuffer(4);
    EXPECT_EQ(CUnicodeString(u"ab\0z", 4), text);
    EXPECT_EQ(u'\0', text.Ptr()[4]);
}

TEST(UnicodeStringTests, PrefixAndSuffix)
{
    const CUnicodeString name(u"module.dll");
    EXPECT_TRUE(name.HasSuffix(u".dll"));
    EXPECT_TRUE(name.HasSuffix(u""));
    EXPECT_FALSE(name.HasSuffix(u".DLL"));
    EXPECT_FALSE(CUnicodeString(u"ll").HasSuffix(u"dll"));
    EXPECT_TRUE(name.HasPrefix(u"mod"));
    EXPECT_FALSE(name.HasPrefix(u"dll"));
}

TEST(UnicodeStringTests, ConstructionFromNullAndOperators)
{
    EXPECT_TRUE(CUnicodeString(nullptr).IsEmpty());
    EXPECT_TRUE(CUnicodeString(nullptr, 3).IsEmpty());
    EXPECT_EQ(u'\0', CUnicodeString().Ptr()[0]);
    // Reading past the end yields NUL, here index 5 of a one-unit string.
    EXPECT_EQ(u'\0', CUnicodeString(u"a")[5]);

    CUnicodeString text = CUnicodeString(u"a") + u"b" + CUnicodeString(u"c");
    text += u'd';
    EXPECT_TRUE(text == u"abcd");
    EXPECT_TRUE(u"abcd" == text);
    EXPECT_TRUE(text != u"abc");
    EXPECT_TRUE(CUnicodeString(u"a") < CUnicodeString(u"b"));
}

TEST(UnicodeStringTests, WorksAsKeyOfStandardContainers)
{
    std::map<CUnicodeString, int> ordered { { u"b", 2 }, { u"a", 1 } };
    EXPECT_EQ(CUnicodeString(u"a"), ordered.begin()->first);

    std::unordered_set<CUnicodeString> hashed { u"x", u"y", u"x" };
    EXPECT_EQ(2u, hashed.size());
    EXPECT_EQ(CUnicodeString(u"abc").HashKey(), CUnicodeString(u"abc").HashKey());
    // The same units in another order must hash differently, which a plain sum of the units would
    // fail.
    EXPECT_NE(CUnicodeString(u"abc").HashKey(), CUnicodeString(u"acb").HashKey());
}

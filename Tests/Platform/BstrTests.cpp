/*
 * Checks the memory layout and edge cases of the BSTR functions. Some tests free an API string
 * with free() or pass a malloc block to SysFreeString, so the 8-byte header and the allocator are
 * part of what is fixed here.
 */
#include <Automation/Bstr.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

TEST(BstrTests, LayoutHasByteLengthBeforeTheTextAndTerminator)
{
    BSTR text = SysAllocString(u"abc");
    ASSERT_NE(nullptr, text);
    uint32_t byteLength;
    std::memcpy(&byteLength, reinterpret_cast<char*>(text) - 4, sizeof(byteLength));
    EXPECT_EQ(6u, byteLength);
    EXPECT_EQ(3u, SysStringLen(text));
    EXPECT_EQ(6u, SysStringByteLen(text));
    // Eight bytes cover three characters of two bytes and the terminator.
    EXPECT_EQ(0, std::memcmp(u"abc", text, 8));
    // The block starts 8 bytes before the text: free() of it must be valid.
    std::free(reinterpret_cast<char*>(text) - 8);
}

TEST(BstrTests, HandMadeBlockIsReadAndFreed)
{
    const char16_t content[] = u"hey";
    char* block = static_cast<char*>(std::malloc(8 + sizeof(content)));
    // Counts bytes without the terminator: three characters of two bytes.
    const uint32_t byteLength = 6;
    std::memcpy(block + 4, &byteLength, sizeof(byteLength));
    std::memcpy(block + 8, content, sizeof(content));
    BSTR text = reinterpret_cast<BSTR>(block + 8);

    EXPECT_EQ(3u, SysStringLen(text));
    SysFreeString(text);
}

TEST(BstrTests, EmbeddedNulsAndOddByteLengthsSurvive)
{
    BSTR text = SysAllocStringLen(u"a\0b", 3);
    EXPECT_EQ(3u, SysStringLen(text));
    EXPECT_EQ(u'b', text[2]);
    EXPECT_EQ(u'\0', text[3]);
    SysFreeString(text);

    BSTR bytes = SysAllocStringByteLen("xyz", 3);
    EXPECT_EQ(3u, SysStringByteLen(bytes));
    // An odd byte is dropped from the character count: 3 / 2 = 1. The comparison below covers the
    // three bytes and a two-byte terminator.
    EXPECT_EQ(1u, SysStringLen(bytes));
    EXPECT_EQ(0, std::memcmp("xyz\0\0", bytes, 5));
    SysFreeString(bytes);
}

TEST(BstrTests, NullInputs)
{
    EXPECT_EQ(nullptr, SysAllocString(nullptr));
    EXPECT_EQ(0u, SysStringLen(nullptr));
    EXPECT_EQ(0u, SysStringByteLen(nullptr));
    SysFreeString(nullptr);

    BSTR zeros = SysAllocStringLen(nullptr, 4);
    ASSERT_NE(nullptr, zeros);
    EXPECT_EQ(4u, SysStringLen(zeros));
    // Runs to index 4 to include the terminator.
    for (int i = 0; i <= 4; i++) {
        EXPECT_EQ(u'\0', zeros[i]);
    }
    SysFreeString(zeros);

    // Twice this length exceeds 32 bits, so the allocation must fail and not wrap to a small
    // block.
    EXPECT_EQ(nullptr, SysAllocStringLen(u"x", 0xFFFFFFFFu));
}

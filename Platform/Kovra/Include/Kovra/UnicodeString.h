#pragma once

#include <Kovra/Export.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Kovra {

// A UTF-16 string value. The text is always zero-terminated and may contain NULs.
// Positions and lengths count code units; out-of-range arguments are clamped.
// Case-insensitive operations fold each code unit on its own (surrogates are left as they are).
class KOVRA_API CUnicodeString {
public:
    CUnicodeString() = default;
    // A null pointer gives the empty string.
    CUnicodeString(const char16_t* text);
    // Exactly `length` units from `text`; a null `text` or a negative length gives the empty string.
    CUnicodeString(const char16_t* text, int length);
    CUnicodeString(const CUnicodeString&) = default;
    CUnicodeString(CUnicodeString&&) noexcept = default;
    CUnicodeString& operator=(const CUnicodeString&) = default;
    CUnicodeString& operator=(CUnicodeString&&) noexcept = default;

    int Length() const { return static_cast<int>(text.size()); }
    int GetLength() const { return Length(); }
    bool IsEmpty() const { return text.empty(); }
    const char16_t* Ptr() const { return text.c_str(); }
    operator const char16_t*() const { return text.c_str(); }
    // The unit at `index`; 0 outside the string.
    char16_t operator[](int index) const;
    std::u16string_view View() const { return text; }

    // Ordinal comparison: <0, 0 or >0.
    int Compare(const CUnicodeString& other) const;
    int CompareNoCase(const CUnicodeString& other) const;

    // Position of the first occurrence at or after `start`, -1 when there is none.
    // An empty `what` is found at `start` (when `start` is inside or at the end).
    int Find(const CUnicodeString& what, int start = 0) const;
    int Find(char16_t what, int start = 0) const;
    int FindNoCase(const CUnicodeString& what, int start = 0) const;

    CUnicodeString Left(int count) const;
    CUnicodeString Mid(int start) const;
    CUnicodeString Mid(int start, int count) const;
    CUnicodeString Last(int count) const;

    // Removes `count` units at `pos`.
    void StrDel(int pos, int count);
    // Replaces `count` units at `pos` with `with`.
    void StrReplace(int pos, int count, const CUnicodeString& with);
    // Removes white space at both ends.
    CUnicodeString& Trim();
    CUnicodeString& MakeLower();

    bool HasPrefix(const CUnicodeString& prefix) const;
    bool HasSuffix(const CUnicodeString& suffix) const;
    unsigned HashKey() const;

    // A writable buffer of exactly `length` units (plus the terminating NUL); the content is kept
    // up to the smaller length and new units are NUL. Finish with ReleaseBuffer.
    char16_t* GetBufferSetLength(int length);
    // -1: the length becomes the position of the first NUL; otherwise exactly `newLength` (clamped).
    void ReleaseBuffer(int newLength = -1);

    CUnicodeString& operator+=(const CUnicodeString& other);
    CUnicodeString& operator+=(const char16_t* other);
    CUnicodeString& operator+=(char16_t unit);

    // UTF-8 conversions; invalid input becomes U+FFFD.
    static CUnicodeString FromUtf8(std::string_view utf8);
    std::string ToUtf8() const;
    // The offset of the first byte that does not begin a well-formed UTF-8 sequence, if any: the
    // place FromUtf8 would put its first U+FFFD.
    static std::optional<size_t> FirstInvalidUtf8(std::string_view utf8);
    // The position of the first unit that is half of a surrogate pair without its other half, if
    // any: the place ToUtf8 would put its first U+FFFD.
    std::optional<int> FirstUnpairedSurrogate() const;

    friend bool operator==(const CUnicodeString& a, const CUnicodeString& b) { return a.text == b.text; }
    friend bool operator==(const CUnicodeString& a, const char16_t* b) { return a.Compare(CUnicodeString(b)) == 0; }
    friend bool operator<(const CUnicodeString& a, const CUnicodeString& b) { return a.text < b.text; }

private:
    std::u16string text;

    explicit CUnicodeString(std::u16string&& value) noexcept
        : text(std::move(value))
    {
    }
};

KOVRA_API CUnicodeString operator+(const CUnicodeString& a, const CUnicodeString& b);
KOVRA_API CUnicodeString operator+(const CUnicodeString& a, const char16_t* b);
KOVRA_API CUnicodeString operator+(const char16_t* a, const CUnicodeString& b);

// Lower case of one code unit (ASCII, Latin, Greek, Cyrillic, Armenian, full-width Latin).
KOVRA_API char16_t ToLowerCodeUnit(char16_t unit);
// True for the white space Trim removes.
KOVRA_API bool IsWhiteSpaceCodeUnit(char16_t unit);

} // namespace Kovra

template <> struct std::hash<Kovra::CUnicodeString> {
    size_t operator()(const Kovra::CUnicodeString& s) const noexcept { return s.HashKey(); }
};

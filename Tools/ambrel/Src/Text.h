// Text between the command line's UTF-8 and the component's UTF-16, and ASCII case.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>

#include <Kovra/UnicodeString.h>

namespace AmbrelTool {

inline Kovra::CUnicodeString Utf16(const std::string& text)
{
    return Kovra::CUnicodeString::FromUtf8(text);
}

// ASCII letters in lower case, every other byte as it is.
inline std::string LowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace AmbrelTool

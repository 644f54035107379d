// Text between the command line's UTF-8 and the component's UTF-16.
#pragma once

#include <string>

#include <Kovra/UnicodeString.h>

namespace AmbrelTool {

inline Kovra::CUnicodeString Utf16(const std::string& text)
{
    return Kovra::CUnicodeString::FromUtf8(text);
}

} // namespace AmbrelTool

#pragma once

#include <Kovra/UnicodeString.h>

#include <ostream>

namespace Kovra {

// Lets test failures show strings as text.
inline void PrintTo(const CUnicodeString& text, std::ostream* out)
{
    *out << '"' << text.ToUtf8() << '"';
}

} // namespace Kovra

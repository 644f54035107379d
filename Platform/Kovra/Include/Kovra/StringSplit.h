#pragma once

#include <Kovra/Array.h>
#include <Kovra/Export.h>
#include <Kovra/UnicodeString.h>

namespace Kovra {

// Splits `text` at each occurrence of `delimiter` into `out` (emptied first).
// Without `keepEmptyPieces`, empty pieces are dropped. An empty delimiter gives the whole text.
KOVRA_API void SplitStringsByDelimiter(
    CArray<CUnicodeString>& out, const CUnicodeString& text, const CUnicodeString& delimiter, bool keepEmptyPieces);

} // namespace Kovra

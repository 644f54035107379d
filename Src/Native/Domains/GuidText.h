#pragma once

#include <Kovra/UnicodeString.h>

namespace Ambrel {

// A new random GUID in its usual text form: 32 lowercase hex digits in groups of 8-4-4-4-12.
Kovra::CUnicodeString NewGuidText();

} // namespace Ambrel

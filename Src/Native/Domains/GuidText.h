#pragma once

#include <Kovra/UnicodeString.h>

namespace Ambrel {

// A new random (version 4) GUID from the kernel's random source, in its usual text form: 32
// lowercase hex digits in groups of 8-4-4-4-12. Throws a Kovra::CException when the system gives no
// random bytes.
Kovra::CUnicodeString NewGuidText();

} // namespace Ambrel

// The bridge tables as text, for the managed half to check its side against at start-up.
#pragma once

#include <string>

namespace Ambrel {

// One line per entry, "native name: result(parameters)" or "managed name: result(parameters)", in
// table order. Types are spelled as the managed half spells them (int, ushort, char*, nint for an
// untyped pointer, the carried structures with their sizes).
std::u16string BridgeDescription();

} // namespace Ambrel

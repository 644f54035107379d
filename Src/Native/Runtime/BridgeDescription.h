// The bridge tables, structures and enumerations as text, for the managed half to check its side against at start-up.
#pragma once

#include <string>

namespace Ambrel {

// One line per structure, "structure name: size", followed by one per field of it,
// "field structure.name: offset size"; one per value of each shared enumeration,
// "value enumeration.name: number"; then one line per table entry, "native name: result(parameters)"
// or "managed name: result(parameters)", in table order. Names and types are spelled as the managed
// half spells them (int, ushort, char*, nint for an untyped pointer, the carried structures with
// their sizes).
std::u16string BridgeDescription();

} // namespace Ambrel

#pragma once

#include <Automation/Types.h>

// Size of one value of a base type (no VT_ARRAY / VT_BYREF) as stored in an array element
// or behind a VT_BYREF pointer; 0 for types that cannot be stored so.
ULONG ElementSizeOf(VARTYPE baseType);

// True when `vt` is a type a VARIANT may hold.
bool IsValidVariantType(VARTYPE vt);

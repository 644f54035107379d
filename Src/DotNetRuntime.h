// Starts .NET in this process (once) and hands out the managed half's export table.
#pragma once

#include <Kovra/Kovra.h>

#include "Bridge/Bridge.h"

namespace Ambrel {

// Starts the runtime and loads the managed half found beside this library. Throws a CException
// that says what is missing and where it looked. Later calls return at once.
void StartDotNetRuntime();

bool DotNetRuntimeStarted();

// The managed half's exports; StartDotNetRuntime must have succeeded.
const AmbrelManagedApi& ManagedApi();

// Directory that holds this library (and the managed half beside it).
Kovra::CUnicodeString ComponentDirectory();

} // namespace Ambrel

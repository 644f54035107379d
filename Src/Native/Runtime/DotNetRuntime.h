// Starts .NET in this process (once) and hands out the managed half's export table.
#pragma once

#include <string>

#include <Kovra/Kovra.h>

#include "Runtime/Bridge.h"

namespace Ambrel {

// Starts the runtime and loads the managed half found beside this library. Throws a CException
// that says what is missing and where it looked. Later calls return at once.
void StartDotNetRuntime();

bool DotNetRuntimeStarted();

// Hands the bridge tables to the managed half again, checked against `description` (as
// BridgeDescription gives it); throws what a start with a mismatched managed half throws.
void ExchangeBridgeTables(const std::u16string& description);

// The managed half's exports; StartDotNetRuntime must have succeeded.
const AmbrelManagedApi& ManagedApi();

} // namespace Ambrel

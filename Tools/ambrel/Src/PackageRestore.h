// The packages a script's "#:package" lines name, restored or found restored.
#pragma once

#include <Ambrel/DotNetSupport.h>

#include "CommandLine.h"
#include "PackageLock.h"
#include "ScriptFile.h"

namespace AmbrelTool {

// Nothing without package lines. Otherwise the lock file kept for these lines answers while it holds;
// if not, the tool's package assembly restores them with the NuGet libraries, in a domain of its own
// that ends with the restore, and keeps a new lock. Throws a CToolError naming what could not be restored.
CPackageAssets RestorePackages(const CCommandLine& line, const CScript& script, Ambrel::IDotNetSupport& service);

} // namespace AmbrelTool

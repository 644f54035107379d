// The packages a script's "#:package" lines name, restored or found restored.
#pragma once

#include <optional>

#include <Ambrel/DotNetSupport.h>

#include "CommandLine.h"
#include "PackageLock.h"
#include "ScriptFile.h"

namespace AmbrelTool {

// A script's packages, their compile assemblies added to the command line's references (named by their
// file names in messages). What the lock file kept for the package lines is taken at once, with no
// component needed, so that a compile server asked next compiles with them too; --no-cache passes it by.
class CScriptPackages {
public:
    explicit CScriptPackages(CCommandLine& line);

    // The packages' assemblies: nothing without package lines; what the lock gave; or else restored by
    // the tool's package assembly with the NuGet libraries, in a domain of its own that ends with the
    // restore, and kept in a new lock. Throws a CToolError naming what could not be restored.
    const CPackageAssets& Take(const CScript& script, Ambrel::IDotNetSupport& service);

private:
    CCommandLine& line;
    std::optional<CPackageAssets> assets;
};

} // namespace AmbrelTool

// The tool's record of a script's restored packages, kept in its cache by the package lines.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace AmbrelTool {

// The assemblies a script's packages give it.
struct CPackageAssets {
    // To compile against (a package's ref/ assemblies, or else its lib/ ones).
    std::vector<std::string> compile;
    // To load when the script runs.
    std::vector<std::string> runtime;
};

// $XDG_CACHE_HOME/ambrel/packages/<key>.lock (or ~/.cache/...), the key a hash of the requests ("Name@Version"
// in order), the script's directory (whose NuGet configuration applies) and NUGET_PACKAGES. The
// directory is created, for the user alone, when missing. Throws a CToolError without a cache directory.
std::string PackageLockPath(const std::vector<std::string>& requests, const std::string& scriptDirectory);

// The assets a lock file's text records, when it is a lock of exactly these requests; otherwise none.
std::optional<CPackageAssets> ParsePackageLock(const std::string& text, const std::vector<std::string>& requests);

// The lock file's assets while they still hold: the file is the user's own and no one else may write
// it, it records these requests, and every package folder it names still holds the .nupkg.metadata that
// NuGet writes last and every assembly it names is there. Otherwise none, and the packages are restored again.
std::optional<CPackageAssets> ReadPackageLock(const std::string& path, const std::vector<std::string>& requests);

} // namespace AmbrelTool

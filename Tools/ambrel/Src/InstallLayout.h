// Where the tool finds the files it needs at run time, in the build tree and in an installed tree.
#pragma once

#include <string>

namespace AmbrelTool {

// Ambrel.Host.dll, beside the executable or in ../<libdir>/ambrel-tool/. Throws a CToolError when it is in neither.
std::string HostApiAssemblyPath();

// Ambrel.Tool.Probe.dll, found the same way.
std::string ProbeAssemblyPath();

// Ambrel.Tool.Packages.dll, in packages/ there, beside the NuGet libraries it uses.
std::string PackagesAssemblyPath();

} // namespace AmbrelTool

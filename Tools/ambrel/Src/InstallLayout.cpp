/*
 * Finds the tool's own assemblies by the location of the running executable. The public functions
 * differ only in the file name they pass on, and each call searches the disk anew.
 */
#include "InstallLayout.h"

#include <filesystem>

#include "ToolError.h"

namespace AmbrelTool {
namespace {

constexpr const char* HostApiFileName = "Ambrel.Host.dll";
constexpr const char* ProbeFileName = "Ambrel.Tool.Probe.dll";
constexpr const char* PackagesFileName = "packages/Ambrel.Tool.Packages.dll";

std::filesystem::path executableDirectory()
{
    // The link names the binary itself, so starting the tool through PATH or a symbolic link does
    // not change the directory.
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw CToolError("cannot find the ambrel executable: " + error.message());
    return executable.parent_path();
}

// The tool's own assemblies lie beside the executable in the build tree, in AMBREL_TOOL_ASSEMBLY_DIR (relative to
// it) once installed.
std::string toolAssemblyPath(const std::string& fileName)
{
    const std::filesystem::path directory = executableDirectory();
    // The first hit wins, beside the executable before the installed place; a candidate that
    // cannot be examined counts as absent. Normalizing turns /usr/bin/../lib/x.dll into
    // /usr/lib/x.dll.
    for (const std::filesystem::path& candidate : { directory / fileName, directory / AMBREL_TOOL_ASSEMBLY_DIR / fileName }) {
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate.lexically_normal().string();
    }
    throw CToolError("cannot find " + fileName + " beside " + directory.string() + " or in " + AMBREL_TOOL_ASSEMBLY_DIR
        + "/ there: reinstall ambrel");
}

} // namespace

std::string HostApiAssemblyPath()
{
    return toolAssemblyPath(HostApiFileName);
}

std::string ProbeAssemblyPath()
{
    return toolAssemblyPath(ProbeFileName);
}

std::string PackagesAssemblyPath()
{
    return toolAssemblyPath(PackagesFileName);
}

} // namespace AmbrelTool

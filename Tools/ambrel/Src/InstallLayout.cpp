#include "InstallLayout.h"

#include <dlfcn.h>

#include <filesystem>

#include "ToolError.h"

// Exported by the component library; its address tells which file the loader mapped.
extern "C" int __KovraUsed;

namespace AmbrelTool {
namespace {

constexpr const char* HostApiFileName = "Ambrel.Host.dll";
constexpr const char* ProbeFileName = "Ambrel.Tool.Probe.dll";

std::filesystem::path executableDirectory()
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw CToolError("cannot find the ambrel executable: " + error.message());
    return executable.parent_path();
}

// The tool's own assemblies lie beside the executable in the build tree, in ../<libdir>/ambrel/ once installed.
std::string toolAssemblyPath(const std::string& fileName)
{
    const std::filesystem::path directory = executableDirectory();
    for (const std::filesystem::path& candidate :
        { directory / fileName, directory / ".." / AMBREL_INSTALL_LIBDIR / "ambrel" / fileName }) {
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate.lexically_normal().string();
    }
    throw CToolError("cannot find " + fileName + " beside " + directory.string() + " or in ../" + AMBREL_INSTALL_LIBDIR
        + "/ambrel/: reinstall ambrel");
}

} // namespace

std::string ComponentLibraryPath()
{
    Dl_info info {};
    if (dladdr(&__KovraUsed, &info) == 0 || info.dli_fname == nullptr)
        throw CToolError("cannot find the component library the tool is linked with");
    return info.dli_fname;
}

std::string HostApiAssemblyPath()
{
    return toolAssemblyPath(HostApiFileName);
}

std::string ProbeAssemblyPath()
{
    return toolAssemblyPath(ProbeFileName);
}

} // namespace AmbrelTool

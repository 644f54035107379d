/*
 * Prepares a name prefix for each known file once, then answers each request with the first file
 * whose prefix matches.
 */
#include "DependencyResolver.h"

#include <filesystem>

#include "Text.h"

namespace AmbrelTool {

using namespace Ambrel;

CDependencyResolver::CDependencyResolver(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
        files.push_back({ Utf16(path),
            Utf16(std::filesystem::path(path).stem().string() + ",") });
}

CPtr<IAssembly> CDependencyResolver::Resolve(IDomain* domain, const CUnicodeString& assemblyName) const
{
    for (const CKnownFile& file : files) {
        if (assemblyName.Left(file.namePrefix.Length()).CompareNoCase(file.namePrefix) == 0)
            return domain->LoadAssemblyNoLock(file.path, CUnicodeString(), CUnicodeString());
    }
    // A null pointer means that no known file matches the requested name.
    return CPtr<IAssembly>();
}

} // namespace AmbrelTool

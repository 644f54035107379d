#include "HostingExamples.h"

#include <filesystem>

namespace HostingExamples {

// In place: the file stays open and FilePath() names it.
CPtr<IAssembly> LoadInPlace(IDomain& domain, const CUnicodeString& path)
{
    return domain.LoadAssembly(path);
}

// From memory: the file is read and stays free (it can be rewritten or deleted); symbols are
// looked for as <internal name without .dll>.pdb along the ';'-separated search path.
CPtr<IAssembly> LoadFromMemory(IDomain& domain, const CUnicodeString& path)
{
    const std::filesystem::path file = path.ToUtf8();
    const CUnicodeString internalName = CUnicodeString::FromUtf8(file.filename().string());
    const CUnicodeString symbolSearchPath = CUnicodeString::FromUtf8(file.parent_path().string());
    return domain.LoadAssemblyNoLock(path, internalName, symbolSearchPath);
}

// From the platform's own assemblies, by name ("System.Xml" or "System.Xml.dll"); empty when
// there is none of that name.
CPtr<IAssembly> LoadFromPlatform(IDomain& domain, const CUnicodeString& name)
{
    return domain.LoadAssemblyFromGAC(name);
}

} // namespace HostingExamples

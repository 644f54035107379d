#include "HostingExamples.h"

#include <filesystem>

namespace HostingExamples {

CDirectoryResolver::CDirectoryResolver(const std::string& directory)
    : directory(directory)
{
}

// Asked for "BaseLib, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null", loads
// <directory>/BaseLib.dll into the asking domain. Runs on the thread whose script needs it.
CPtr<IAssembly> CDirectoryResolver::Resolve(IDomain* domain, const CUnicodeString& assemblyName) const
{
    const std::string name = assemblyName.ToUtf8();
    const std::filesystem::path file = std::filesystem::path(directory) / (name.substr(0, name.find(',')) + ".dll");
    if (!std::filesystem::is_regular_file(file))
        return CPtr<IAssembly>(); // not ours: the binding fails as it would without a resolver
    return domain->LoadAssemblyNoLock(CUnicodeString::FromUtf8(file.string()), CUnicodeString(), CUnicodeString());
}

// The domain keeps a plain pointer to the resolver: keep the resolver alive while it is set
// (SetAssemblyResolveCallback(nullptr) removes it). Looking up Main binds the assembly's
// dependencies, which is when the resolver is asked.
bool LoadWithDependencies(IDomain& domain, const CUnicodeString& path, const CDirectoryResolver& resolver)
{
    domain.SetAssemblyResolveCallback(&resolver);
    return domain.LoadAssemblyNoLock(path, CUnicodeString(), CUnicodeString())->IsExecutable();
}

} // namespace HostingExamples

// Answers a script domain's requests for assemblies the tool knows by file.
#pragma once

#include <string>
#include <vector>

#include <Ambrel/DotNetSupport.h>

namespace AmbrelTool {

// Loads a known file into the requesting domain when the requested name starts with the file's
// name without ".dll" and a comma ("Ambrel.Host, Version=..." for Ambrel.Host.dll), in any letter case.
class CDependencyResolver final : public Ambrel::IAssemblyResolveCallback {
public:
    explicit CDependencyResolver(const std::vector<std::string>& files);

    Ambrel::CPtr<Ambrel::IAssembly> Resolve(Ambrel::IDomain* domain, const Ambrel::CUnicodeString& assemblyName) const override;

private:
    struct CKnownFile {
        Ambrel::CUnicodeString path;
        // "Ambrel.Host," for Ambrel.Host.dll.
        Ambrel::CUnicodeString namePrefix;
    };

    std::vector<CKnownFile> files;
};

} // namespace AmbrelTool

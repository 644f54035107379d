// The host's read-only view of an assembly's identity, taken once.
#pragma once

#include <Ambrel/DotNetSupport.h>

#include "Runtime/Bridge.h"

namespace Ambrel {

// An identity as the managed half reports it, with its own string storage.
struct CAssemblyNameData {
    CUnicodeString fullName;
    CUnicodeString name;
    AmbrelAssemblyName raw { &fullName, &name, 0, 0, 0, -1, {} };

    CAssemblyNameData() = default;
    CAssemblyNameData(const CAssemblyNameData&) = delete;
    CAssemblyNameData& operator=(const CAssemblyNameData&) = delete;
};

class CAssemblyInfo : public IAssemblyInfo {
public:
    // assemblyName is null when the runtime gave no name.
    explicit CAssemblyInfo(const CAssemblyNameData* assemblyName);

    CUnicodeString FullName() const override;
    CUnicodeString InternalName() const override;
    int MajorVersion() const override;
    int MinorVersion() const override;
    CUnicodeString PublicKeyToken() const override;

private:
    CUnicodeString fullName;
    CUnicodeString internalName;
    int32_t majorVersion = 0;
    int32_t minorVersion = 0;
    CUnicodeString publicKeyToken;
};

// The identity of the assembly file at path, read without loading it anywhere.
CPtr<IAssemblyInfo> ReadAssemblyInfo(const CUnicodeString& path);

} // namespace Ambrel

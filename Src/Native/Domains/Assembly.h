// The host's handle on one assembly loaded into a script domain.
#pragma once

#include <Ambrel/DotNetSupport.h>

#include "Domains/CrossDomainHandles.h"

namespace Ambrel {

class CDomain;

class CAssembly : public IAssembly, public IExecuteResult {
public:
    CAssembly(CCrossDomainPtr<LoadedAssemblyClass> assemblyProxy, CDomain* parentDomain);

    const IAssemblyInfo* Info() const override;
    CUnicodeString FilePath() const override;
    bool IsExecutable() const override;
    void Execute(const CArray<CComVariant>& params) override;
    bool ExecuteForResult(const CArray<CComVariant>& params, int32_t& result) override;
    IDomain* ParentDomain() override;
    bool InitializeStaticObject(const CUnicodeString& staticObjectName, IDispatch* value) override;

private:
    // Released in reverse order: the identity, then the domain, then the proxy's id.
    CCrossDomainPtr<LoadedAssemblyClass> assemblyProxy;
    CPtr<CDomain> parentDomain;
    mutable CPtr<const IAssemblyInfo> assemblyInfo;
};

} // namespace Ambrel

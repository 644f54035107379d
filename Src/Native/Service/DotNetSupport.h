// The one service object of the component.
#pragma once

#include <Ambrel/DotNetSupport.h>

namespace Ambrel {

class CDotNetSupport : public IDotNetSupport {
public:
    CPtr<IDomain> CreateDomain(const CUnicodeString& name) const override;
    CPtr<ICompilerParams> CreateCompilerParams(TDotNetLanguage language) const override;
    CPtr<IAssemblyInfo> GetAssemblyInfo(const CUnicodeString& path) const override;
};

} // namespace Ambrel

/*
 * Creates the component's objects for a host: a new domain or new compiler parameters on each
 * call, while requests about an assembly pass to ReadAssemblyInfo. It keeps no state.
 */
#include "Service/DotNetSupport.h"

#include "Compilation/CompilerParams.h"
#include "Domains/AssemblyInfo.h"
#include "Domains/Domain.h"

namespace Ambrel {

CPtr<IDomain> CDotNetSupport::CreateDomain(const CUnicodeString& name) const
{
    return CPtr<IDomain>(new CDomain(name));
}

CPtr<ICompilerParams> CDotNetSupport::CreateCompilerParams(TDotNetLanguage language) const
{
    return CPtr<ICompilerParams>(new CCompilerParams(language));
}

CPtr<IAssemblyInfo> CDotNetSupport::GetAssemblyInfo(const CUnicodeString& path) const
{
    return ReadAssemblyInfo(path);
}

} // namespace Ambrel

/*
 * Serves the host's calls on a loaded assembly by passing the proxy's id to the matching managed
 * export and converting the answer. The handle also holds its domain through a counted pointer.
 * Only the assembly's identity is cached; path, executability and the rest are asked for each
 * time.
 */
#include "Domains/Assembly.h"

#include "Domains/AssemblyInfo.h"
#include "Domains/Domain.h"
#include "Errors/CallerErrors.h"
#include "Runtime/DotNetRuntime.h"
#include "Runtime/ManagedConversion.h"

namespace Ambrel {

CAssembly::CAssembly(CCrossDomainPtr<LoadedAssemblyClass> assemblyProxy, CDomain* parentDomain)
    : assemblyProxy(std::move(assemblyProxy))
    , parentDomain(parentDomain)
{
    if (parentDomain == nullptr)
        ThrowInternalError(u"An assembly was made without its domain.");
}

const IAssemblyInfo* CAssembly::Info() const
{
    // Fetched on first use and then kept. If the managed call throws, the pointer stays empty and
    // the next call tries again.
    if (!assemblyInfo) {
        CAssemblyNameData name;
        CallManaged(ManagedApi().proxyAssemblyName, assemblyProxy.Id(), &name.raw);
        assemblyInfo = CPtr<const IAssemblyInfo>(new CAssemblyInfo(&name));
    }
    return assemblyInfo.Ptr();
}

CUnicodeString CAssembly::FilePath() const
{
    return CallManagedForString(ManagedApi().proxyLocation, assemblyProxy.Id());
}

bool CAssembly::IsExecutable() const
{
    int32_t isExecutable = 0;
    CallManaged(ManagedApi().proxyIsExecutable, assemblyProxy.Id(), &isExecutable);
    return isExecutable != 0;
}

void CAssembly::Execute(const CArray<CComVariant>& params)
{
    int32_t ignored = 0;
    // Runs the same path as ExecuteForResult and drops both the result and whether there was one.
    ExecuteForResult(params, ignored);
}

bool CAssembly::ExecuteForResult(const CArray<CComVariant>& params, int32_t& result)
{
    // The script may release the host's last reference; the object outlives the call.
    const CPtr<CAssembly> self(this);
    // The managed side gets the array as plain VARIANTs, which relies on CComVariant adding no
    // data of its own to VARIANT.
    const VARIANT* variants = params.Data();
    int32_t returned = 0;
    CallManaged(ManagedApi().proxyExecute, assemblyProxy.Id(), static_cast<const void*>(variants), params.Size(), &returned, &result);
    // Tells the caller whether the script returned a value, separately from the value in result,
    // so a returned 0 can be told from none.
    return returned != 0;
}

IDomain* CAssembly::ParentDomain()
{
    // Hands out the pointer this object holds, without adding a reference here.
    return parentDomain.Ptr();
}

bool CAssembly::InitializeStaticObject(const CUnicodeString& staticObjectName, IDispatch* value)
{
    int32_t found = 0;
    CallManaged(ManagedApi().proxyInitializeStaticObject, assemblyProxy.Id(), staticObjectName.Ptr(),
        staticObjectName.Length(), static_cast<void*>(value), &found);
    // False reports that no static object of that name was found; it is not raised as an error
    // here.
    return found != 0;
}

} // namespace Ambrel

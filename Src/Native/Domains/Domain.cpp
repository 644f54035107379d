/*
 * Creates a script domain in the managed half, attaches a resolver to it and takes both down
 * again. Everything goes through managed calls that name the domain or the resolver by storage id.
 * The constructor passes failures on after undoing its work, while the destructor swallows them.
 */
#include "Domains/Domain.h"

#include <vector>

#include "Domains/Assembly.h"
#include "Domains/BackgroundDeletes.h"
#include "Domains/DomainConstants.h"
#include "Domains/GuidText.h"
#include "Domains/ManagedObjectsStorage.h"
#include "Errors/CallerErrors.h"
#include "Runtime/DotNetRuntime.h"
#include "Runtime/ManagedConversion.h"

namespace Ambrel {

CDomain::CDomain(const CUnicodeString& name)
{
    // An unnamed domain gets a fresh GUID text as its name.
    appDomain.Adopt(CManagedObjectStorage::CreateDomain(name.IsEmpty() ? NewGuidText() : name));
    try {
        initialize();
    } catch (Kovra::CException*) {
        // The domain created above goes again with the failure.
        try {
            // The destructor does not run for an object whose constructor threw, so the unload has
            // to happen here. A second failure is dropped so that the caller sees the first.
            CallManaged(ManagedApi().unloadDomain, appDomain.Id());
        } catch (Kovra::CException* unloadFailure) {
            unloadFailure->Delete();
        }
        throw;
    }
}

void CDomain::initialize()
{
    int32_t resolverId = 0;
    // The cast matters because the class has several bases: the pointer travels as void* and must
    // be the address of the IDomain part when it is used as an IDomain* again.
    CallManaged(ManagedApi().createResolver, appDomain.Id(), static_cast<IDomain*>(this), &resolverId);
    resolveProxy.Adopt(resolverId);
}

CDomain::~CDomain()
{
    try {
        destroy();
    } catch (Kovra::CException* exception) {
        exception->Delete();
    } catch (...) {
    }
}

// Detaches the resolver, unloads the domain, then has its directory deleted; the first failure ends it.
void CDomain::destroy()
{
    const AmbrelManagedApi& managed = ManagedApi();
    // The resolver was given this object's address in initialize(), so it is detached before
    // anything else goes.
    CallManaged(managed.resolverUninitialize, resolveProxy.Id());
    resolveProxy.Reset();
    if (unloadOnDestroy) {
        int32_t isCurrent = 0;
        CallManaged(managed.domainIsCurrent, appDomain.Id(), &isCurrent);
        // This reports without throwing by itself; once it returns, the unload is still attempted.
        if (isCurrent != 0)
            ReportInternalError(u"A domain is destroyed by a thread inside it.");
        CallManaged(managed.unloadDomain, appDomain.Id());
    }
    // Comes after the unload, and is skipped when an earlier step threw.
    if (!tempDir.IsEmpty())
        DeleteDirInBackground(tempDir);
}

CUnicodeString CDomain::Name() const
{
    return CallManagedForString(ManagedApi().domainFriendlyName, appDomain.Id());
}

CUnicodeString CDomain::getTempDir()
{
    if (tempDir.IsEmpty())
        tempDir = Kovra::TempFile::NewOwnedDir(DomainTemporaryDirPrefix);
    return tempDir;
}

CUnicodeString CDomain::generateAssemblyName()
{
    return NewGuidText() + AssemblyFileExtension;
}

void CDomain::ReleaseCOMObjects(const CArray<CComPtr<IUnknown>>& objects)
{
    // Plain pointers without references of their own; the caller's array keeps the objects alive
    // during the call.
    std::vector<void*> unknowns;
    unknowns.reserve(objects.Size());
    for (const CComPtr<IUnknown>& object : objects)
        unknowns.push_back(object.p);
    CallManaged(ManagedApi().resolverReleaseComObjects, resolveProxy.Id(), unknowns.data(),
        static_cast<int32_t>(unknowns.size()));
}

void CDomain::SetAssemblyResolveCallback(const IAssemblyResolveCallback* newCallback)
{
    CallManaged(ManagedApi().resolverSetCallback, resolveProxy.Id(), static_cast<const void*>(newCallback));
}

CPtr<IAssembly> CDomain::newAssembly(int32_t proxyId)
{
    // Takes ownership of the id first, so that it is given back if creating the CAssembly throws.
    CCrossDomainPtr<LoadedAssemblyClass> proxy(proxyId);
    return CPtr<IAssembly>(new CAssembly(std::move(proxy), this));
}

} // namespace Ambrel

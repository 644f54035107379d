/*
 * Keeps the rule that each storage id has one owning handle: replacing or destroying a handle
 * gives its id back, and SetFrom asks for a second id.
 */
#include "Domains/CrossDomainHandles.h"

#include <Kovra/Kovra.h>

#include "Runtime/DotNetRuntime.h"
#include "Runtime/ManagedConversion.h"

namespace Ambrel {

CCrossDomainGCHandle::~CCrossDomainGCHandle()
{
    Kovra::CException* failure = nullptr;
    try {
        Reset();
    } catch (Kovra::CException* exception) {
        failure = exception;
    } catch (...) {
        // No memory even for the failure: the id stays with the storage until its domain goes.
    }
    if (failure == nullptr)
        return;
    try {
        Kovra::Warning(failure);
    } catch (...) {
    }
    failure->Delete();
}

void CCrossDomainGCHandle::Adopt(int32_t newId)
{
    const int32_t oldId = objectId;
    // Stored before the release, so that if the release throws, the handle already owns newId and
    // does not release oldId again.
    objectId = newId;
    if (oldId != 0)
        CallManaged(ManagedApi().storageRelease, oldId);
}

void CCrossDomainGCHandle::SetFrom(const CCrossDomainGCHandle& other)
{
    int32_t newId = 0;
    if (!other.IsEmpty())
        CallManaged(ManagedApi().storageDuplicate, other.objectId, &newId);
    // Reached only when the duplication succeeded, so a failure leaves this handle as it was.
    Adopt(newId);
}

} // namespace Ambrel

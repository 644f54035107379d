/*
 * Keeps native holders and the managed object storage in step: resetting, duplicating and
 * destroying a holder all end in Adopt, which releases the previous id.
 */
#include "CrossDomainHandles.h"

#include <Kovra/Kovra.h>

#include "DotNetRuntime.h"
#include "ManagedConversion.h"

namespace Ambrel {

CCrossDomainGCHandle::~CCrossDomainGCHandle()
{
    try {
        Reset();
    } catch (Kovra::CException* exception) {
        Kovra::Warning(exception);
        exception->Delete();
    }
}

void CCrossDomainGCHandle::Adopt(int32_t newId)
{
    const int32_t oldId = objectId;
    // Stored before the release, so a throw there leaves the holder owning newId.
    objectId = newId;
    if (oldId != 0)
        CallManaged(ManagedApi().storageRelease, oldId);
}

void CCrossDomainGCHandle::SetFrom(const CCrossDomainGCHandle& other)
{
    int32_t newId = 0;
    if (!other.IsEmpty())
        CallManaged(ManagedApi().storageDuplicate, other.objectId, &newId);
    Adopt(newId);
}

} // namespace Ambrel

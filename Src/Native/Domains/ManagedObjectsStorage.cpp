/*
 * Passes storage set-up, storage removal and domain creation on to the managed half, with failures
 * arriving as exceptions from CallManaged.
 */
#include "Domains/ManagedObjectsStorage.h"

#include "Runtime/DotNetRuntime.h"
#include "Runtime/ManagedConversion.h"

namespace Ambrel {

void CManagedObjectStorage::Initialize()
{
    CallManaged(ManagedApi().initializeStorage);
}

void CManagedObjectStorage::Deinitialize()
{
    CallManaged(ManagedApi().deinitializeStorage);
}

// The caller owns the returned id and has to release it, as CDomain does by adopting it.
int32_t CManagedObjectStorage::CreateDomain(const Kovra::CUnicodeString& domainName)
{
    int32_t domainId = 0;
    CallManaged(ManagedApi().createDomain, domainName.Ptr(), domainName.Length(), &domainId);
    return domainId;
}

} // namespace Ambrel

// The native side of the process-wide object storage that lives in the managed half.
#pragma once

#include <cstdint>

#include <Kovra/UnicodeString.h>

namespace Ambrel {

class CManagedObjectStorage {
public:
    // Creates the storage in the default domain; once per process, from module initialisation.
    static void Initialize();
    // Drops the current domain's entry, from module deinitialisation.
    static void Deinitialize();
    // A new script domain with the storage wired in; returns the domain's storage id.
    static int32_t CreateDomain(const Kovra::CUnicodeString& domainName);
};

} // namespace Ambrel

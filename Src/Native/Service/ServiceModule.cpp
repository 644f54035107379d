/*
 * Ties the component to the Kovra library and brings up the .NET runtime. Constructing the static
 * moduleEntry checks the library version and registers InitializeModule and DeinitializeModule;
 * its destructor takes the registration back. Initialization starts the runtime before it makes
 * the managed culture call and sets up the object storage. Requests for the service class reach
 * createDotNetSupport, which gives its callers one shared object.
 */
#include "Service/ServiceModule.h"

#include <Kovra/Kovra.h>

#include "Domains/DomainConstants.h"
#include "Domains/ManagedObjectsStorage.h"
#include "Runtime/DotNetRuntime.h"
#include "Runtime/ManagedConversion.h"
#include "Service/DotNetSupport.h"

// Marks the module as one built on the in-house library; never read or written.
extern "C" {
__attribute__((visibility("default"))) int __KovraUsed = 0;
}

namespace Ambrel {
namespace {

using Kovra::CPtr;
using Kovra::IObject;

constexpr int KovraVersion = 1108;

// Names this module to the library: unlike exported symbols, it is never copied into an executable.
const char moduleAnchor = 0;
constexpr const char16_t* DotNetSupportClass = DotNetSupportClassName;

CPtr<IObject> createDotNetSupport();

Kovra::CSingletonClassRegistrar<CDotNetSupport> dotnetSupportRegistrar(DotNetSupportClass, createDotNetSupport);
CPtr<IObject> theObject;
Kovra::CCriticalSection singletonLock;

CPtr<IObject> createDotNetSupport()
{
    // The lock covers both the test and the creation, so two threads that ask at once cannot build
    // two objects.
    Kovra::CCriticalSectionLock lock(singletonLock);
    if (!theObject) {
        Kovra::CMemoryManagerSwitcher defaultMemory(nullptr);
        theObject = CPtr<IObject>(new CDotNetSupport());
    }
    return theObject;
}

void setThreadCulture(int languageCode)
{
    const char16_t* culture = cultureOfLanguage(languageCode);
    if (culture == nullptr)
        return;
    const CUnicodeString name(culture);
    CallManaged(ManagedApi().setThreadCulture, name.Ptr(), name.Length());
}

// Registers the module with the in-house library while the library loads it, and unregisters it
// at the end of the process.
class CModuleEntry {
public:
    CModuleEntry()
    {
        const Kovra::TModuleHandle handle = Kovra::GetModuleHandleOf(&moduleAnchor);
        if (moduleHandle != nullptr && moduleHandle != handle)
            KOVRA_INTERNAL_ERROR();
        moduleHandle = handle;
        Kovra::BeginStaticPart();
        if (moduleHandle == nullptr)
            KOVRA_INTERNAL_ERROR();
        Kovra::AddNotUnloadingResourceModule(moduleHandle);
        checkKovraVersion(Kovra::GetKovraVersion());
        Kovra::RegisterModule(moduleHandle, InitializeModule, DeinitializeModule);
        Kovra::EndStaticPart();
        if (Kovra::HasStaticPartError())
            unload();
    }

    ~CModuleEntry() { unload(); }

private:
    void unload()
    {
        // Runs twice when the constructor met an error: once from there and again from the
        // destructor. The flag turns the second call into nothing, so the module is not
        // unregistered twice.
        if (!registered)
            return;
        registered = false;
        Kovra::BeginStaticPart();
        Kovra::UnregisterModule(moduleHandle);
        if (moduleHandle == nullptr)
            KOVRA_INTERNAL_ERROR();
        Kovra::RemoveResourceModule(moduleHandle);
        Kovra::EndStaticPart();
    }

    static inline Kovra::TModuleHandle moduleHandle = nullptr;
    bool registered = true;
};

CModuleEntry moduleEntry;

} // namespace

void checkKovraVersion(int version)
{
    if (version != KovraVersion)
        KOVRA_INTERNAL_ERROR();
}

const char16_t* cultureOfLanguage(int languageCode)
{
    static constexpr const char16_t* Cultures[] = { u"en-US", u"ru-RU", u"de-DE", u"fr-FR" };
    constexpr int CultureCount = sizeof Cultures / sizeof Cultures[0];
    // Code 2 gives de-DE; -1 and 4 lie outside the table and give null, on which setThreadCulture
    // leaves the culture as it is.
    return languageCode >= 0 && languageCode < CultureCount ? Cultures[languageCode] : nullptr;
}

void InitializeModule()
{
    Kovra::TempFile::DeleteAbandonedDirs(DomainTemporaryDirPrefix);
    StartDotNetRuntime();
    setThreadCulture(Kovra::GetCurrentLanguageCode());
    CManagedObjectStorage::Initialize();
}

void DeinitializeModule()
{
    // Without a started runtime the storage is left alone; InitializeModule sets it up only after
    // StartDotNetRuntime.
    if (DotNetRuntimeStarted())
        CManagedObjectStorage::Deinitialize();
}

} // namespace Ambrel

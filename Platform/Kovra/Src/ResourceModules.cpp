/*
 * Keeps a list of modules that serve as resource sources and must stay mapped. Adding a module
 * first pins its file in memory, then lists it once under the lock. Removing it only takes it off
 * the list; the file stays pinned.
 */
#include <Kovra/CriticalSection.h>
#include <Kovra/InternalError.h>
#include <Kovra/Module.h>

#include <algorithm>
#include <dlfcn.h>
#include <vector>

namespace Kovra {

namespace {

struct CResourceModules {
    CCriticalSection section;
    std::vector<TModuleHandle> modules;
};

CResourceModules& resourceModules()
{
    // Never destroyed, so modules can still call in during static destruction.
    static CResourceModules* instance = new CResourceModules();
    return *instance;
}

// Marks the loaded file at `module` as never to be unmapped.
bool pinModule(TModuleHandle module)
{
    Dl_info info {};
    if (module == nullptr || dladdr(module, &info) == 0 || info.dli_fname == nullptr) {
        return false;
    }
    // RTLD_NOLOAD makes this succeed only for a file already loaded, and RTLD_NODELETE then
    // applies to that file.
    void* library = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    if (library == nullptr) {
        return false;
    }
    // Drops just the reference taken above; the no-delete mark remains.
    dlclose(library);
    return true;
}

} // namespace

void AddNotUnloadingResourceModule(TModuleHandle module)
{
    if (!pinModule(module)) {
        KOVRA_INTERNAL_ERROR();
        return;
    }
    CResourceModules& resources = resourceModules();
    CCriticalSectionLock lock(resources.section);
    if (std::find(resources.modules.begin(), resources.modules.end(), module) == resources.modules.end()) {
        resources.modules.push_back(module);
    }
}

void RemoveResourceModule(TModuleHandle module)
{
    CResourceModules& resources = resourceModules();
    CCriticalSectionLock lock(resources.section);
    std::erase(resources.modules, module);
}

CArray<TModuleHandle> GetResourceModules()
{
    CResourceModules& resources = resourceModules();
    CCriticalSectionLock lock(resources.section);
    CArray<TModuleHandle> result;
    for (TModuleHandle module : resources.modules) {
        result.Add(module);
    }
    // A copy, so callers can walk it without the lock.
    return result;
}

} // namespace Kovra

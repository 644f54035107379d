#include "ModuleRegistry.h"

#include <Kovra/CriticalSection.h>
#include <Kovra/Exception.h>
#include <Kovra/InternalError.h>
#include <Kovra/Module.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <utility>
#include <vector>

namespace Kovra {

namespace {

// The load whose dlopen runs on this thread; modules registering now belong to it.
thread_local uint64_t currentLoadId = 0;
std::atomic<uint64_t> lastLoadId { 0 };

// Serialises loading, unloading and the init/deinit calls.
CCriticalSection& loadSection()
{
    static CCriticalSection* section = new CCriticalSection();
    return *section;
}

// Modules whose static initialisation reported an internal error.
std::vector<TModuleHandle>& failedModules()
{
    static std::vector<TModuleHandle>* modules = new std::vector<TModuleHandle>();
    return *modules;
}

bool hasFailed(TModuleHandle module)
{
    const std::vector<TModuleHandle>& failed = failedModules();
    return std::find(failed.begin(), failed.end(), module) != failed.end();
}

// Opens the file inside a static part, attributing the modules it registers to `loadId`.
void* openLibrary(const CUnicodeString& path, uint64_t loadId, bool& staticPartFailed)
{
    const uint64_t outerLoadId = std::exchange(currentLoadId, loadId);
    BeginStaticPart();
    void* library = dlopen(path.ToUtf8().c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    EndStaticPart();
    currentLoadId = outerLoadId;
    staticPartFailed = HasStaticPartError();
    if (library == nullptr) {
        const char* error = dlerror();
        throw new CException(u"Cannot load module '" + path + u"': "
            + CUnicodeString::FromUtf8(error != nullptr ? error : "unknown error"));
    }
    return library;
}

// The base address of an opened library, as GetModuleHandleOf gives it for its code.
TModuleHandle handleOfLibrary(void* library)
{
    link_map* map = nullptr;
    if (dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) {
        return library;
    }
    TModuleHandle handle = GetModuleHandleOf(map->l_ld);
    return handle != nullptr ? handle : reinterpret_cast<TModuleHandle>(map->l_addr);
}

void callDeinitReportingErrors(TModuleFunction deinit)
{
    try {
        deinit();
    } catch (CException* e) {
        e->Warning();
        e->Delete();
    } catch (...) {
        CException(u"A module deinitialisation failed with an unknown exception.").Warning();
    }
}

// Registered after each load, so it runs before the static destructors of the loaded modules.
void deinitAllAtExit()
{
    CCriticalSectionLock lock(loadSection());
    while (const auto call = CModuleRegistry::Instance().TakeLastDeinit()) {
        if (call->function != nullptr) {
            callDeinitReportingErrors(call->function);
        }
    }
}

// Runs the waiting inits of `loaded` in registration order; an exception stops them and passes on.
// Returns how many ran.
int initModules(TModuleHandle loaded)
{
    CModuleRegistry& registry = CModuleRegistry::Instance();
    int count = 0;
    while (const auto call = registry.StartNextInit(loaded)) {
        try {
            if (call->function != nullptr) {
                call->function();
            }
        } catch (...) {
            registry.FinishInit(call->id, false);
            throw;
        }
        registry.FinishInit(call->id, true);
        count++;
    }
    return count;
}

} // namespace

void RegisterModule(TModuleHandle module, TModuleFunction init, TModuleFunction deinit)
{
    if (module == nullptr) {
        KOVRA_INTERNAL_ERROR();
        return;
    }
    CModuleRegistry::Instance().Register(module, init, deinit, currentLoadId);
}

void UnregisterModule(TModuleHandle module)
{
    CModuleRegistry::Instance().Unregister(module);
}

TModuleHandle LoadModule(const CUnicodeString& path)
{
    CCriticalSectionLock lock(loadSection());
    const uint64_t loadId = ++lastLoadId;
    bool staticPartFailed = false;
    void* library = openLibrary(path, loadId, staticPartFailed);
    const TModuleHandle loaded = handleOfLibrary(library);
    // RTLD_NODELETE keeps the file mapped; the reference itself is not needed.
    dlclose(library);

    CModuleRegistry::Instance().AssignLoad(loadId, loaded);
    if (staticPartFailed && !hasFailed(loaded)) {
        failedModules().push_back(loaded);
    }
    if (hasFailed(loaded)) {
        throw new CException(u"Module '" + path + u"' reported an internal error during its static initialisation.");
    }
    if (initModules(loaded) > 0) {
        // Exit handlers run in reverse order of registration: this one before the module's static destructors.
        std::atexit(deinitAllAtExit);
    }
    return loaded;
}

void UnloadModule(TModuleHandle module)
{
    CCriticalSectionLock lock(loadSection());
    for (const CModuleRegistry::CCall& call : CModuleRegistry::Instance().TakeDeinits(module)) {
        if (call.function != nullptr) {
            call.function();
        }
    }
}

} // namespace Kovra

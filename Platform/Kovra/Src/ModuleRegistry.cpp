/*
 * Keeps modules in registration order and moves them between waiting, initialising and
 * initialised. A module registered during a load has no loading file until AssignLoad sets it, and
 * only then can StartNextInit find it by that file. The caller runs the returned function and
 * reports back through FinishInit with the id. Taking a deinit puts the entry back to waiting, so
 * a later load can initialise it again.
 */
#include "ModuleRegistry.h"

#include <algorithm>

namespace Kovra {

CModuleRegistry& CModuleRegistry::Instance()
{
    static CModuleRegistry* instance = new CModuleRegistry();
    return *instance;
}

void CModuleRegistry::Register(TModuleHandle module, TModuleFunction init, TModuleFunction deinit, uint64_t loadId)
{
    CCriticalSectionLock lock(section);
    // Outside a load the module stands for itself.
    TModuleHandle loadedBy = loadId == 0 ? module : nullptr;
    entries.push_back(CEntry { ++lastId, module, init, deinit, loadId, loadedBy, TState::Waiting, 0 });
}

void CModuleRegistry::Unregister(TModuleHandle module)
{
    CCriticalSectionLock lock(section);
    std::erase_if(entries, [module](const CEntry& entry) { return entry.module == module; });
}

void CModuleRegistry::AssignLoad(uint64_t loadId, TModuleHandle loaded)
{
    CCriticalSectionLock lock(section);
    for (CEntry& entry : entries) {
        if (entry.loadId == loadId && entry.loadedBy == nullptr) {
            entry.loadedBy = loaded;
        }
    }
}

std::optional<CModuleRegistry::CCall> CModuleRegistry::StartNextInit(TModuleHandle loaded)
{
    CCriticalSectionLock lock(section);
    for (CEntry& entry : entries) {
        if (entry.loadedBy == loaded && entry.state == TState::Waiting) {
            // Changing the state under the lock keeps a nested or parallel call from handing out
            // the same init twice.
            entry.state = TState::Initialising;
            return CCall { entry.id, entry.init };
        }
    }
    return std::nullopt;
}

void CModuleRegistry::FinishInit(uint64_t id, bool succeeded)
{
    CCriticalSectionLock lock(section);
    // Looked up by id because the init ran without the lock, and registrations made meanwhile may
    // have moved or removed the entry.
    if (CEntry* entry = find(id)) {
        // A failed init goes back to waiting, so the next load of the same file tries it again.
        entry->state = succeeded ? TState::Initialised : TState::Waiting;
        entry->initOrder = succeeded ? ++lastInitOrder : 0;
    }
}

std::vector<CModuleRegistry::CCall> CModuleRegistry::TakeDeinits(TModuleHandle module)
{
    CCriticalSectionLock lock(section);
    std::vector<CCall> calls;
    for (CEntry& entry : entries) {
        if (entry.module == module && entry.state == TState::Initialised) {
            entry.state = TState::Waiting;
            calls.push_back(CCall { entry.id, entry.deinit });
        }
    }
    return calls;
}

std::optional<CModuleRegistry::CCall> CModuleRegistry::TakeLastDeinit()
{
    CCriticalSectionLock lock(section);
    CEntry* last = nullptr;
    for (CEntry& entry : entries) {
        // With init orders 1, 2 and 3 the calls return 3, then 2, then 1, so deinits run in
        // reverse.
        if (entry.state == TState::Initialised && (last == nullptr || entry.initOrder > last->initOrder)) {
            last = &entry;
        }
    }
    if (last == nullptr) {
        return std::nullopt;
    }
    last->state = TState::Waiting;
    return CCall { last->id, last->deinit };
}

CModuleRegistry::CEntry* CModuleRegistry::find(uint64_t id)
{
    const auto found
        = std::find_if(entries.begin(), entries.end(), [id](const CEntry& entry) { return entry.id == id; });
    // The pointer is good only while the caller holds the lock and leaves the vector unchanged.
    return found != entries.end() ? &*found : nullptr;
}

} // namespace Kovra

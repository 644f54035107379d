#pragma once

#include <Kovra/CriticalSection.h>
#include <Kovra/Module.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace Kovra {

// The registered modules and their initialisation state. Every method locks briefly;
// no module function is called under the lock.
class CModuleRegistry {
public:
    struct CCall {
        uint64_t id;
        TModuleFunction function;
    };

    // Never destroyed: modules unregister during static destruction.
    static CModuleRegistry& Instance();

    // `loadId` is the load in progress on the registering thread (0 when none).
    void Register(TModuleHandle module, TModuleFunction init, TModuleFunction deinit, uint64_t loadId);
    void Unregister(TModuleHandle module);
    // Assigns the modules registered during load `loadId` to the file loaded, `loaded`.
    void AssignLoad(uint64_t loadId, TModuleHandle loaded);

    // The next module of `loaded` waiting for init, now marked as initialising.
    std::optional<CCall> StartNextInit(TModuleHandle loaded);
    void FinishInit(uint64_t id, bool succeeded);

    // The deinit calls of `module` (which then counts as not initialised).
    std::vector<CCall> TakeDeinits(TModuleHandle module);
    // The deinit of the most recently initialised module, which then counts as not initialised.
    std::optional<CCall> TakeLastDeinit();

private:
    enum class TState { Waiting, Initialising, Initialised };

    struct CEntry {
        uint64_t id;
        TModuleHandle module;
        TModuleFunction init;
        TModuleFunction deinit;
        uint64_t loadId;
        TModuleHandle loadedBy;
        TState state;
        uint64_t initOrder;
    };

    CCriticalSection section;
    std::vector<CEntry> entries;
    uint64_t lastId = 0;
    uint64_t lastInitOrder = 0;

    CModuleRegistry() = default;
    CEntry* find(uint64_t id);
};

} // namespace Kovra

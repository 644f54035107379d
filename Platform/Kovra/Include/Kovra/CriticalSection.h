/*
 * Wraps a recursive mutex and a scope guard for it. The guard enters the section when constructed
 * and leaves it when destroyed, so an early return or an exception still releases it.
 */
#pragma once

#include <Kovra/Export.h>

#include <mutex>

namespace Kovra {

// A recursive lock.
class KOVRA_API CCriticalSection {
public:
    CCriticalSection() = default;
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    void Enter() { mutex.lock(); }
    void Leave() { mutex.unlock(); }

private:
    // A thread that already holds it can enter again without deadlock, but needs one Leave for
    // each Enter.
    std::recursive_mutex mutex;
};

// Holds a CCriticalSection for its lifetime.
class KOVRA_API CCriticalSectionLock {
public:
    explicit CCriticalSectionLock(CCriticalSection& section)
        : section(section)
    {
        section.Enter();
    }
    ~CCriticalSectionLock() { section.Leave(); }
    CCriticalSectionLock(const CCriticalSectionLock&) = delete;
    CCriticalSectionLock& operator=(const CCriticalSectionLock&) = delete;

private:
    // Not owned: the section must outlive the lock.
    CCriticalSection& section;
};

} // namespace Kovra

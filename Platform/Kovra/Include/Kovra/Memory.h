#pragma once

#include <Kovra/Export.h>

#include <cstddef>

namespace Kovra {

// A replaceable allocator. Memory from doAlloc remembers the manager that gave it,
// so doFree always returns it to that manager, whichever manager is current then.
// A manager must outlive every block it handed out.
struct KOVRA_API CMemoryManager {
    virtual void* Alloc(size_t size) = 0;
    virtual void Free(void* p) = 0;

protected:
    ~CMemoryManager() = default;
};

// Allocates through the current manager of this thread (malloc when there is none).
// Returns nullptr on failure. Blocks must be freed with doFree only.
KOVRA_API void* doAlloc(size_t size);
// Frees a block from doAlloc; a null pointer is ignored.
KOVRA_API void doFree(void* p);
// Throws `new CMemoryException`.
[[noreturn]] KOVRA_API void ThrowMemoryException();

// Makes a manager current on this thread while alive; null selects malloc/free.
class KOVRA_API CMemoryManagerSwitcher {
public:
    explicit CMemoryManagerSwitcher(CMemoryManager* manager);
    ~CMemoryManagerSwitcher();
    CMemoryManagerSwitcher(const CMemoryManagerSwitcher&) = delete;
    CMemoryManagerSwitcher& operator=(const CMemoryManagerSwitcher&) = delete;

private:
    CMemoryManager* previous;
};

// Heap tags for CAllocatedOn. Both allocate through doAlloc.
struct RuntimeHeap { };
struct DefaultHeap { };

// Base class routing `new`/`delete` of the derived class through doAlloc/doFree.
template <class Heap> class CAllocatedOn {
public:
    static void* operator new(size_t size)
    {
        void* p = doAlloc(size);
        if (p == nullptr) {
            ThrowMemoryException();
        }
        return p;
    }
    static void operator delete(void* p) { doFree(p); }
    static void* operator new(size_t, void* where) noexcept { return where; }
    static void operator delete(void*, void*) noexcept { }
};

} // namespace Kovra

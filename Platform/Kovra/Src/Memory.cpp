#include <Kovra/Exception.h>
#include <Kovra/Memory.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace Kovra {

namespace {

thread_local CMemoryManager* currentManager = nullptr;
thread_local bool throwingMemoryException = false;

// Each block starts with the manager that allocated it; the size keeps the payload aligned.
struct alignas(std::max_align_t) CBlockHeader {
    CMemoryManager* manager;
};

} // namespace

void* doAlloc(size_t size)
{
    if (size > SIZE_MAX - sizeof(CBlockHeader)) {
        return nullptr;
    }
    CMemoryManager* manager = currentManager;
    const size_t total = size + sizeof(CBlockHeader);
    void* block = manager != nullptr ? manager->Alloc(total) : std::malloc(total);
    if (block == nullptr) {
        return nullptr;
    }
    CBlockHeader* header = new (block) CBlockHeader { manager };
    return header + 1;
}

void doFree(void* p)
{
    if (p == nullptr) {
        return;
    }
    CBlockHeader* header = static_cast<CBlockHeader*>(p) - 1;
    if (header->manager != nullptr) {
        header->manager->Free(header);
    } else {
        std::free(header);
    }
}

void ThrowMemoryException()
{
    if (throwingMemoryException) {
        // Not even the exception object could be allocated.
        throw std::bad_alloc();
    }
    struct CReentryGuard {
        CReentryGuard() { throwingMemoryException = true; }
        ~CReentryGuard() { throwingMemoryException = false; }
    } guard;
    // The current manager just failed; the exception object comes from malloc.
    CMemoryManagerSwitcher useMalloc(nullptr);
    throw new CMemoryException();
}

CMemoryManagerSwitcher::CMemoryManagerSwitcher(CMemoryManager* manager)
    : previous(currentManager)
{
    currentManager = manager;
}

CMemoryManagerSwitcher::~CMemoryManagerSwitcher()
{
    currentManager = previous;
}

} // namespace Kovra

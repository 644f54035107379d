/*
 * Checks which memory manager serves a block. Allocation uses the manager installed by the
 * innermost CMemoryManagerSwitcher, while freeing goes to the manager that supplied the block.
 * Objects derived from IObject follow the same path through new and delete.
 */
#include "UnicodeStringPrinter.h"

#include <Kovra/Exception.h>
#include <Kovra/Memory.h>
#include <Kovra/Object.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace {

// Counts its blocks; refuses to allocate when `failing` is set.
class CCountingManager : public Kovra::CMemoryManager {
public:
    int allocations = 0;
    int frees = 0;
    bool failing = false;

    void* Alloc(size_t size) override
    {
        if (failing) {
            // doAlloc hands this null on to its caller, whereas creating an object turns it into a
            // CMemoryException.
            return nullptr;
        }
        allocations++;
        return std::malloc(size);
    }
    void Free(void* p) override
    {
        frees++;
        std::free(p);
    }
};

class CPlainObject : public Kovra::IObject { };

} // namespace

TEST(MemoryTests, BlockGoesBackToTheManagerThatAllocatedIt)
{
    CCountingManager manager;
    void* fromManager;
    {
        Kovra::CMemoryManagerSwitcher switcher(&manager);
        fromManager = Kovra::doAlloc(24);
        {
            // A null manager bypasses the counting one, so its count is still 1 after both
            // allocations.
            Kovra::CMemoryManagerSwitcher useMalloc(nullptr);
            void* fromMalloc = Kovra::doAlloc(24);
            Kovra::doFree(fromMalloc);
        }
        EXPECT_EQ(1, manager.allocations);
    }
    // The address must suit any standard type, as malloc guarantees.
    EXPECT_EQ(0, reinterpret_cast<uintptr_t>(fromManager) % alignof(std::max_align_t));
    // No switcher is active by now, so the block itself must lead back to its manager, which has
    // to outlive it.
    Kovra::doFree(fromManager);
    EXPECT_EQ(1, manager.frees);
    Kovra::doFree(nullptr);
}

TEST(MemoryTests, ObjectsAllocateThroughTheCurrentManager)
{
    CCountingManager manager;
    Kovra::CMemoryManagerSwitcher switcher(&manager);
    delete new CPlainObject();
    EXPECT_EQ(1, manager.allocations);
    EXPECT_EQ(1, manager.frees);
}

TEST(MemoryTests, FailedAllocationThrowsMemoryException)
{
    CCountingManager manager;
    manager.failing = true;
    Kovra::CException* caught = nullptr;
    {
        Kovra::CMemoryManagerSwitcher switcher(&manager);
        EXPECT_EQ(nullptr, Kovra::doAlloc(16));
        try {
            new CPlainObject();
        } catch (Kovra::CException* e) {
            caught = e;
        }
    }
    ASSERT_NE(nullptr, caught);
    EXPECT_NE(nullptr, dynamic_cast<Kovra::CMemoryException*>(caught));
    EXPECT_EQ(Kovra::CUnicodeString(u"Out of memory."), caught->MessageText());
    caught->Delete();
    // Extra bytes added to this size would wrap round to a small request that succeeds; null shows
    // that this does not happen.
    EXPECT_EQ(nullptr, Kovra::doAlloc(SIZE_MAX));
}

/*
 * Checks the reference count inside IObject and the CPtr pointers that drive it. The count lives
 * in the object, so pointers of different types to one object share it, and the release that
 * brings it to zero deletes the object. CSquare adds to a counter owned by the test when it is
 * destroyed, which makes the moment of deletion visible.
 */
#include "InternalErrorRecorder.h"

#include <Kovra/Object.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using Kovra::CPtr;
using Kovra::IObject;

namespace {

// Virtual inheritance gives CSquare a single IObject, and so a single count, although it is
// reached through two interfaces.
class IShape : public virtual IObject {
public:
    virtual int Corners() const = 0;
};

class INamed : public virtual IObject {
public:
    virtual const char* Name() const = 0;
};

// Counts destructions so tests can see when the last reference went away.
class CSquare : public IShape, public INamed {
public:
    explicit CSquare(int& destroyed)
        : destroyed(destroyed)
    {
    }
    ~CSquare() override { destroyed++; }
    int Corners() const override { return 4; }
    const char* Name() const override { return "square"; }

private:
    // Refers to a variable of the test, which must outlive the object and is shared by its copies.
    int& destroyed;
};

} // namespace

TEST(ObjectTests, CountStartsAtZeroAndLastReleaseDeletes)
{
    int destroyed = 0;
    CSquare* square = new CSquare(destroyed);
    EXPECT_EQ(0, square->RefCount());
    {
        CPtr<CSquare> first(square);
        CPtr<CSquare> second = first;
        EXPECT_EQ(2, square->RefCount());
        second.Release();
        EXPECT_TRUE(second.IsNull());
        EXPECT_EQ(1, square->RefCount());
    }
    EXPECT_EQ(1, destroyed);
}

TEST(ObjectTests, ConvertingPointersShareOneCountThroughVirtualBase)
{
    int destroyed = 0;
    CPtr<CSquare> square = new CSquare(destroyed);
    CPtr<IShape> shape = square;
    CPtr<INamed> named = square;
    CPtr<const IObject> object = shape;
    CPtr<IObject> moved = std::move(named);

    // The holders are square, shape, object and moved; named gave its reference away in the move
    // instead of adding a fifth.
    EXPECT_EQ(4, square->RefCount());
    EXPECT_TRUE(named.IsNull());
    EXPECT_EQ(4, shape->Corners());
    EXPECT_TRUE(object == moved);
    EXPECT_TRUE(shape == square.Ptr());
    EXPECT_TRUE(named == nullptr);
    EXPECT_FALSE(shape != square);

    square = nullptr;
    shape = nullptr;
    object.Release();
    EXPECT_EQ(0, destroyed);
    moved = nullptr;
    EXPECT_EQ(1, destroyed);
}

TEST(ObjectTests, AssignmentReleasesTheOldObject)
{
    int destroyed = 0;
    CPtr<IShape> shape = new CSquare(destroyed);
    shape = shape; // self-assignment keeps the object
    EXPECT_EQ(1, shape->RefCount());
    // The old object loses its last reference and dies at once, which makes destroyed 1.
    shape = new CSquare(destroyed);
    EXPECT_EQ(1, destroyed);
    CPtr<IShape> other;
    other = std::move(shape);
    EXPECT_FALSE(shape);
    EXPECT_TRUE(other);
    other = CPtr<CSquare>(new CSquare(destroyed));
    EXPECT_EQ(2, destroyed);
}

TEST(ObjectTests, CopyingAnObjectDoesNotCopyItsCount)
{
    int destroyed = 0;
    CPtr<CSquare> original = new CSquare(destroyed);
    // The new object begins at 0 and its pointer makes that 1. Had the original's count of 1 been
    // copied, this would be 2 and the object would never be deleted.
    CPtr<CSquare> copy = new CSquare(*original);
    EXPECT_EQ(1, original->RefCount());
    EXPECT_EQ(1, copy->RefCount());
    // Assigns through the base because the reference member leaves CSquare without an assignment
    // operator of its own.
    static_cast<IObject&>(*copy) = *original;
    EXPECT_EQ(1, copy->RefCount());
}

TEST(ObjectTests, CountsAreAtomicAcrossThreads)
{
    int destroyed = 0;
    CPtr<IShape> shape = new CSquare(destroyed);
    std::vector<std::thread> threads;
    // Eight threads make 20000 rounds with two pointers each, or 320000 references taken and
    // dropped. One lost update would leave the count off 1 or delete the object early.
    for (int t = 0; t < 8; t++) {
        threads.emplace_back([&shape] {
            for (int i = 0; i < 20000; i++) {
                CPtr<IShape> local = shape;
                CPtr<IObject> object = local;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(1, shape->RefCount());
    EXPECT_EQ(0, destroyed);
}

TEST(ObjectTests, SerializeReportsInternalError)
{
    CInternalErrorRecorder recorder;
    int destroyed = 0;
    CPtr<CSquare> square = new CSquare(destroyed);
    // The inherited Serialize reports an internal error, since CSquare does not override it.
    square->Serialize();
    EXPECT_EQ(1u, CInternalErrorRecorder::Reports().size());
}

/*
 * Checks the reference bookkeeping of CComPtr and CComQIPtr by reading the count of one object on
 * the stack after each group of copies, moves and assignments. Expected counts include the test's
 * own first reference, so n owning pointers read as n + 1. The pointers live in an inner block,
 * and the count must be back at 1 once they are destroyed.
 */
#include "CountingUnknown.h"

#include <Automation/Automation.h>

#include <gtest/gtest.h>

#include <utility>

namespace {

// Has IUnknown and IDispatch only, so a query for IEnumVARIANT fails.
using CObject = CCountingUnknown;

TEST(ComPtrFormsTests, CopyAndMoveInEveryFormKeepOneReferencePerOwner)
{
    CObject object;
    {
        CComPtr<IDispatch> first(&object);
        CComPtr<IDispatch> copied(first);
        CComPtr<IDispatch> assigned;
        assigned = first;
        // The test's own reference plus `first`, `copied` and `assigned`.
        EXPECT_EQ(object.ReferenceCount(), 4u);

        CComPtr<IDispatch> moved(std::move(copied));
        EXPECT_EQ(copied.p, nullptr);
        CComPtr<IDispatch> moveAssigned;
        moveAssigned = std::move(assigned);
        EXPECT_EQ(assigned.p, nullptr);
        EXPECT_EQ(object.ReferenceCount(), 4u);

        // Onto itself, by copy and by move: nothing changes.
        CComPtr<IDispatch>& alias = moved;
        // A self-assignment that released its pointer before taking the new one would drop a
        // reference or end up null.
        moved = alias;
        moved = std::move(alias);
        EXPECT_EQ(moved.p, static_cast<IDispatch*>(&object));
        EXPECT_EQ(object.ReferenceCount(), 4u);

        // From a derived interface, by copy and by move.
        CComPtr<IUnknown> base(first);
        CComPtr<IUnknown> baseMoved(std::move(moved));
        // The test, `first`, `moveAssigned`, `base` and `baseMoved`: the converting copy added a
        // reference, while the converting move took over the one of `moved`.
        EXPECT_EQ(object.ReferenceCount(), 5u);
        base = moveAssigned;
        baseMoved = std::move(moveAssigned);
        EXPECT_EQ(moveAssigned.p, nullptr);
        // The move assignment released what `baseMoved` held and took over the reference of
        // `moveAssigned`, so there is one owner fewer.
        EXPECT_EQ(object.ReferenceCount(), 4u);
        base = nullptr;
        EXPECT_EQ(object.ReferenceCount(), 3u);

        CComPtr<IDispatch> none;
        first.Swap(none);
        EXPECT_EQ(first.p, nullptr);
        EXPECT_EQ(none.p, static_cast<IDispatch*>(&object));
    }
    EXPECT_EQ(object.ReferenceCount(), 1u);
}

TEST(ComPtrFormsTests, QueryInterfacePointersHoldWhatTheObjectHas)
{
    CObject object;
    {
        CComPtr<IUnknown> unknown(&object);
        CComQIPtr<IDispatch> dispatch(unknown.p);
        EXPECT_EQ(dispatch.p, static_cast<IDispatch*>(&object));
        // A failed query leaves the pointer null and adds no reference, hence 3 below: the test,
        // `unknown` and `dispatch`.
        CComQIPtr<IEnumVARIANT> none(unknown.p);
        EXPECT_EQ(none.p, nullptr);
        EXPECT_EQ(object.ReferenceCount(), 3u);

        CComQIPtr<IDispatch> fromPointer(unknown);
        CComQIPtr<IDispatch> copied(fromPointer);
        CComQIPtr<IDispatch> moved(std::move(copied));
        EXPECT_EQ(copied.p, nullptr);
        EXPECT_EQ(object.ReferenceCount(), 5u);

        CComQIPtr<IEnumVARIANT> reassigned;
        reassigned = unknown.p;
        EXPECT_EQ(reassigned.p, nullptr);
        CComQIPtr<IDispatch> assigned;
        assigned = unknown;
        assigned = moved;
        moved = std::move(fromPointer);
        // The test, `unknown`, `dispatch`, `assigned` and `moved`. `fromPointer` gave its
        // reference away, and `moved` released its earlier one.
        EXPECT_EQ(object.ReferenceCount(), 5u);
        assigned = nullptr;
        EXPECT_EQ(object.ReferenceCount(), 4u);

        CComQIPtr<IDispatch> empty(static_cast<IUnknown*>(nullptr));
        EXPECT_EQ(empty.p, nullptr);
    }
    EXPECT_EQ(object.ReferenceCount(), 1u);
}

} // namespace

/*
 * Checks the SAFEARRAY functions against the binary layout that callers rely on: descriptor
 * fields, the stored element type, element order and feature flags. Other tests follow ownership,
 * by comparing string pointers and by reading the reference count of an object on the stack, where
 * the test's own reference counts as one. Descriptors built by hand supply shapes the create
 * functions refuse and memory that is owned elsewhere. Arrays made by the library are destroyed at
 * the end of each test, which also checks that no lock is left.
 */
#include "CountingUnknown.h"

#include <Automation/Automation.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The element type lies in the four bytes before the descriptor. This holds for arrays created by
// the library with FADF_HAVEVARTYPE; a descriptor built by hand has no such bytes in front of it.
uint32_t storedVartype(SAFEARRAY* psa)
{
    uint32_t vt;
    std::memcpy(&vt, reinterpret_cast<char*>(psa) - 4, sizeof(vt));
    return vt;
}

} // namespace

TEST(SafeArrayTests, VectorDescriptorLayout)
{
    // Sizes are those of a 64-bit platform: 8 bytes for a pointer and 24 for a VARIANT. Types that
    // own something also carry a feature flag, by which the array knows how to release its
    // elements.
    const struct {
        VARTYPE vt;
        ULONG elementSize;
        USHORT typeFeature;
    } cases[] = {
        { VT_I1, 1, 0 },
        { VT_UI1, 1, 0 },
        { VT_I2, 2, 0 },
        { VT_BOOL, 2, 0 },
        { VT_I4, 4, 0 },
        { VT_R4, 4, 0 },
        { VT_ERROR, 4, 0 },
        { VT_INT, 4, 0 },
        { VT_UINT, 4, 0 },
        { VT_I8, 8, 0 },
        { VT_UI8, 8, 0 },
        { VT_R8, 8, 0 },
        { VT_CY, 8, 0 },
        { VT_DATE, 8, 0 },
        { VT_DECIMAL, 16, 0 },
        { VT_BSTR, 8, FADF_BSTR },
        { VT_VARIANT, 24, FADF_VARIANT },
        { VT_UNKNOWN, 8, FADF_UNKNOWN },
        { VT_DISPATCH, 8, FADF_DISPATCH },
    };
    for (const auto& c : cases) {
        // Five elements from -2 on, so the upper bound is -2 + 5 - 1 = 2.
        SAFEARRAY* psa = SafeArrayCreateVector(c.vt, -2, 5);
        ASSERT_NE(nullptr, psa) << c.vt;
        EXPECT_EQ(1u, SafeArrayGetDim(psa));
        EXPECT_EQ(c.elementSize, SafeArrayGetElemsize(psa));
        EXPECT_EQ(FADF_HAVEVARTYPE | c.typeFeature, psa->fFeatures);
        EXPECT_EQ(c.vt, storedVartype(psa));
        VARTYPE vt = VT_EMPTY;
        EXPECT_EQ(S_OK, SafeArrayGetVartype(psa, &vt));
        EXPECT_EQ(c.vt, vt);
        LONG lower = 0;
        LONG upper = 0;
        EXPECT_EQ(S_OK, SafeArrayGetLBound(psa, 1, &lower));
        EXPECT_EQ(S_OK, SafeArrayGetUBound(psa, 1, &upper));
        EXPECT_EQ(-2, lower);
        EXPECT_EQ(2, upper);
        // Dimensions are numbered from 1, and a vector has just one.
        EXPECT_EQ(DISP_E_BADINDEX, SafeArrayGetLBound(psa, 2, &lower));
        EXPECT_EQ(S_OK, SafeArrayDestroy(psa));
    }
    // Records, the empty type and an array without dimensions are refused with null instead of an
    // error code.
    EXPECT_EQ(nullptr, SafeArrayCreateVector(VT_RECORD, 0, 1));
    EXPECT_EQ(nullptr, SafeArrayCreateVector(VT_EMPTY, 0, 1));
    EXPECT_EQ(nullptr, SafeArrayCreate(VT_I4, 0, nullptr));
}

TEST(SafeArrayTests, PutAndGetIntegers)
{
    SAFEARRAY* psa = SafeArrayCreateVector(VT_I4, 1, 3);
    for (LONG index = 1; index <= 3; index++) {
        LONG value = index * 10;
        EXPECT_EQ(S_OK, SafeArrayPutElement(psa, &index, &value));
    }
    LONG* data = nullptr;
    ASSERT_EQ(S_OK, SafeArrayAccessData(psa, reinterpret_cast<void**>(&data)));
    // The raw data counts from 0 whatever the lower bound is, so data[1] is the element with index
    // 2.
    EXPECT_EQ(20, data[1]);
    // Access to the data locks the array, and a locked array cannot be destroyed. Unlocking once
    // more than it was locked is an error.
    EXPECT_EQ(DISP_E_ARRAYISLOCKED, SafeArrayDestroy(psa));
    EXPECT_EQ(S_OK, SafeArrayUnaccessData(psa));
    EXPECT_EQ(E_UNEXPECTED, SafeArrayUnaccessData(psa));

    LONG index = 3;
    LONG value = 0;
    EXPECT_EQ(S_OK, SafeArrayGetElement(psa, &index, &value));
    EXPECT_EQ(30, value);
    // The nearest indices on either side of the bounds 1 to 3.
    for (LONG outside : { 0, 4 }) {
        EXPECT_EQ(DISP_E_BADINDEX, SafeArrayGetElement(psa, &outside, &value));
        EXPECT_EQ(DISP_E_BADINDEX, SafeArrayPutElement(psa, &outside, &value));
    }
    EXPECT_EQ(S_OK, SafeArrayDestroy(psa));
}

TEST(SafeArrayTests, BstrElementsAreCopiedInAndOut)
{
    SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 0, 2);
    // The zero in the middle shows that elements are copied by their length and not up to the
    // first zero.
    BSTR text = SysAllocStringLen(u"a\0b", 3);
    LONG index = 0;
    // A BSTR is passed as itself and not by its address, unlike the integers above.
    ASSERT_EQ(S_OK, SafeArrayPutElement(psa, &index, text));
    ASSERT_EQ(S_OK, SafeArrayPutElement(psa, &index, text)); // replacing frees the old copy

    BSTR* data = static_cast<BSTR*>(psa->pvData);
    EXPECT_NE(text, data[0]);
    EXPECT_EQ(nullptr, data[1]);
    SysFreeString(text);

    BSTR out = nullptr;
    // The caller receives a copy of its own and has to free it.
    ASSERT_EQ(S_OK, SafeArrayGetElement(psa, &index, &out));
    EXPECT_NE(data[0], out);
    EXPECT_EQ(3u, SysStringLen(out));
    EXPECT_EQ(u'b', out[2]);
    SysFreeString(out);

    // An element put onto itself stays valid.
    ASSERT_EQ(S_OK, SafeArrayPutElement(psa, &index, data[0]));
    EXPECT_EQ(3u, SysStringLen(data[0]));
    EXPECT_EQ(S_OK, SafeArrayDestroy(psa));
}

TEST(SafeArrayTests, VariantAndInterfaceElementsOwnTheirValues)
{
    CCountingUnknown object;
    SAFEARRAY* variants = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    SAFEARRAY* interfaces = SafeArrayCreateVector(VT_UNKNOWN, 0, 1);
    LONG index = 0;
    {
        CComVariant value(static_cast<IUnknown*>(&object));
        ASSERT_EQ(S_OK, SafeArrayPutElement(variants, &index, &value));
        // An interface pointer is passed directly, while a VARIANT is passed by its address.
        ASSERT_EQ(S_OK, SafeArrayPutElement(interfaces, &index, static_cast<IUnknown*>(&object)));
        // The test, `value` and one element in each array. `value` gives up its reference at the
        // end of the block.
        EXPECT_EQ(4u, object.ReferenceCount());
    }
    index = 1;
    CComVariant text(u"second");
    ASSERT_EQ(S_OK, SafeArrayPutElement(variants, &index, &text));

    VARIANT out;
    ASSERT_EQ(S_OK, SafeArrayGetElement(variants, &index, &out));
    EXPECT_EQ(VT_BSTR, out.vt);
    EXPECT_NE(text.bstrVal, out.bstrVal);
    VariantClear(&out);

    index = 0;
    IUnknown* unknown = nullptr;
    ASSERT_EQ(S_OK, SafeArrayGetElement(interfaces, &index, &unknown));
    EXPECT_EQ(&object, unknown);
    // Getting the element added a reference for the caller, who releases it below.
    EXPECT_EQ(4u, object.ReferenceCount());
    unknown->Release();

    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(S_OK, SafeArrayCopy(variants, &copy));
    // Copying the array adds a reference for the element it duplicates, and destroying the copy
    // takes it back.
    EXPECT_EQ(4u, object.ReferenceCount());
    EXPECT_EQ(S_OK, SafeArrayDestroy(copy));

    EXPECT_EQ(S_OK, SafeArrayDestroy(variants));
    EXPECT_EQ(S_OK, SafeArrayDestroy(interfaces));
    EXPECT_EQ(1u, object.ReferenceCount());
}

TEST(SafeArrayTests, TwoDimensionsStoreBoundsReversedAndFirstIndexFastest)
{
    SAFEARRAYBOUND bounds[2] = { { 2, 1 }, { 3, 0 } }; // rows 1..2, columns 0..2
    SAFEARRAY* psa = SafeArrayCreate(VT_I2, 2, bounds);
    ASSERT_NE(nullptr, psa);
    // The descriptor stores the bounds last dimension first, so the three columns come before the
    // two rows. SafeArrayGetUBound still numbers the dimensions from the left.
    EXPECT_EQ(3u, psa->rgsabound[0].cElements);
    EXPECT_EQ(2u, psa->rgsabound[1].cElements);
    LONG upper = 0;
    EXPECT_EQ(S_OK, SafeArrayGetUBound(psa, 1, &upper));
    EXPECT_EQ(2, upper);
    EXPECT_EQ(S_OK, SafeArrayGetUBound(psa, 2, &upper));
    EXPECT_EQ(2, upper);

    for (LONG row = 1; row <= 2; row++) {
        for (LONG column = 0; column <= 2; column++) {
            // Indices are passed with the right-most dimension first. Row 2, column 1 is { 1, 2 },
            // and its value 21 lands at offset (2 - 1) + 1 * 2 = 3.
            LONG indices[2] = { column, row };
            SHORT value = static_cast<SHORT>(row * 10 + column);
            ASSERT_EQ(S_OK, SafeArrayPutElement(psa, indices, &value));
        }
    }
    const SHORT* data = static_cast<const SHORT*>(psa->pvData);
    // Column-major: the row, the left-most index, varies fastest.
    const SHORT expected[] = { 10, 20, 11, 21, 12, 22 };
    EXPECT_EQ(0, std::memcmp(expected, data, sizeof(expected)));

    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(S_OK, SafeArrayCopy(psa, &copy));
    EXPECT_EQ(0, std::memcmp(expected, copy->pvData, sizeof(expected)));
    EXPECT_EQ(VT_I2, storedVartype(copy));
    SafeArrayDestroy(copy);
    SafeArrayDestroy(psa);
}

TEST(SafeArrayTests, EmptyArrayAndNullArguments)
{
    // An array without elements still has a descriptor, which can be copied and must be destroyed.
    SAFEARRAY* empty = SafeArrayCreateVector(VT_BSTR, 0, 0);
    ASSERT_NE(nullptr, empty);
    SAFEARRAY* copy = nullptr;
    EXPECT_EQ(S_OK, SafeArrayCopy(empty, &copy));
    EXPECT_EQ(S_OK, SafeArrayDestroy(copy));
    EXPECT_EQ(S_OK, SafeArrayDestroy(empty));

    EXPECT_EQ(S_OK, SafeArrayDestroy(nullptr));
    // Copying a null array succeeds and gives null, replacing the old pointer that `copy` still
    // holds here.
    EXPECT_EQ(S_OK, SafeArrayCopy(nullptr, &copy));
    EXPECT_EQ(nullptr, copy);
    EXPECT_EQ(E_INVALIDARG, SafeArrayGetVartype(nullptr, nullptr));
    EXPECT_EQ(0u, SafeArrayGetDim(nullptr));
}

// A descriptor built by hand, as a host or a caller that embeds one does.
struct CHandMadeArray {
    // SAFEARRAY already contains one bound, so two more make room for up to three dimensions.
    alignas(SAFEARRAY) unsigned char storage[sizeof(SAFEARRAY) + 2 * sizeof(SAFEARRAYBOUND)] {};
    LONG data[4] { 1, 2, 3, 4 };
    // Points into the object itself, as does the data pointer set below, so an instance must not
    // be copied or moved.
    SAFEARRAY* psa = reinterpret_cast<SAFEARRAY*>(storage);

    CHandMadeArray(USHORT dimensions, USHORT features, ULONG elements)
    {
        psa->cDims = dimensions;
        psa->fFeatures = features;
        psa->cbElements = sizeof(LONG);
        psa->pvData = data;
        for (USHORT i = 0; i < dimensions; i++)
            psa->rgsabound[i] = { elements, 0 };
    }
};

TEST(SafeArrayTests, MalformedDescriptorsAreInvalidArgumentsNotAllocations)
{
    const struct {
        const char* name;
        USHORT dimensions;
        // Applies to each dimension: three times 0xFFFFFFFF elements cannot be multiplied into a
        // size.
        ULONG elements;
    } cases[] = {
        { "no dimensions", 0, 4 },
        { "an element count that overflows", 3, 0xFFFFFFFF },
    };
    for (const auto& item : cases) {
        CHandMadeArray array(item.dimensions, 0, item.elements);
        // Starts as a pointer that is not null, to show that a failed copy resets it.
        SAFEARRAY* copy = reinterpret_cast<SAFEARRAY*>(1);
        EXPECT_EQ(E_INVALIDARG, SafeArrayCopy(array.psa, &copy)) << item.name;
        EXPECT_EQ(nullptr, copy) << item.name;
    }
    CHandMadeArray none(0, 0, 4);
    LONG index = 0;
    void* element = nullptr;
    EXPECT_EQ(E_INVALIDARG, SafeArrayPtrOfIndex(none.psa, &index, &element));
    SAFEARRAYBOUND huge[3] = { { 0xFFFFFFFF, 0 }, { 0xFFFFFFFF, 0 }, { 0xFFFFFFFF, 0 } };
    EXPECT_EQ(nullptr, SafeArrayCreate(VT_I4, 3, huge));
    CHandMadeArray wide(1, 0, 0xFFFFFFFF);
    // With lower bound 1 the upper bound would be 4294967295, more than a LONG can hold.
    wide.psa->rgsabound[0].lLbound = 1;
    LONG upper = 0;
    EXPECT_EQ(E_INVALIDARG, SafeArrayGetUBound(wide.psa, 1, &upper));
}

TEST(SafeArrayTests, ArraysOwnedElsewhereKeepTheirMemoryAndRecordsAreRefused)
{
    for (const USHORT owner : { FADF_AUTO, FADF_STATIC, FADF_EMBEDDED }) {
        CHandMadeArray array(1, owner, 4);
        // Destroy succeeds but leaves the descriptor and data in place, which is why the array can
        // still be read and copied afterwards.
        EXPECT_EQ(S_OK, SafeArrayDestroy(array.psa)) << owner;
        EXPECT_EQ(3, array.data[2]) << owner;
        SAFEARRAY* copy = nullptr;
        ASSERT_EQ(S_OK, SafeArrayCopy(array.psa, &copy)) << owner;
        // The copy is an ordinary heap array. If it kept the flag of its source, destroying it
        // would not free its memory.
        EXPECT_EQ(0, copy->fFeatures & owner) << owner;
        EXPECT_EQ(S_OK, SafeArrayDestroy(copy)) << owner;
    }
    CHandMadeArray records(1, FADF_RECORD, 4);
    EXPECT_EQ(E_INVALIDARG, SafeArrayDestroy(records.psa));
    SAFEARRAY* copy = nullptr;
    EXPECT_EQ(E_INVALIDARG, SafeArrayCopy(records.psa, &copy));
}

namespace {

// A 2 x 3 VT_I4 array (bounds 0.., 1..) with element (i, j) = 10 * i + j.
SAFEARRAY* numbered()
{
    SAFEARRAYBOUND bounds[] = { { 2, 0 }, { 3, 1 } };
    SAFEARRAY* psa = SafeArrayCreate(VT_I4, 2, bounds);
    for (LONG i = 0; i < 2; i++)
        for (LONG j = 1; j <= 3; j++) {
            LONG at[] = { j, i };
            int32_t value = 10 * i + j;
            SafeArrayPutElement(psa, at, &value);
        }
    return psa;
}

} // namespace

// The last dimension varies slowest in memory, so resizing it adds or removes elements at the end
// and the others stay put. The array starts as 1, 11, 2, 12, 3, 13; one column leaves 1, 11, and
// four columns append two zeros.
TEST(SafeArrayTests, RedimChangesTheLastDimensionAndKeepsTheElementsThatStay)
{
    const struct {
        const char* name;
        SAFEARRAYBOUND last;
        // The elements read back, row by row; 0 for new ones.
        std::vector<int32_t> elements;
    } cases[] = {
        { "grown", { 4, 1 }, { 1, 2, 3, 0, 11, 12, 13, 0 } },
        { "shrunk", { 1, 1 }, { 1, 11 } },
        { "the same size at another lower bound", { 3, 5 }, { 1, 2, 3, 11, 12, 13 } },
        { "to nothing", { 0, 1 }, {} },
    };
    for (const auto& item : cases) {
        SAFEARRAY* psa = numbered();
        SAFEARRAYBOUND bound = item.last;
        ASSERT_EQ(SafeArrayRedim(psa, &bound), S_OK) << item.name;
        LONG lower = 0;
        LONG upper = 0;
        EXPECT_EQ(SafeArrayGetLBound(psa, 2, &lower), S_OK);
        EXPECT_EQ(SafeArrayGetUBound(psa, 2, &upper), S_OK);
        EXPECT_EQ(lower, item.last.lLbound) << item.name;
        // Four elements from 1 end at 4. With none the upper bound is 0, one below the lower
        // bound, so the loop reads nothing.
        EXPECT_EQ(upper, item.last.lLbound + static_cast<LONG>(item.last.cElements) - 1) << item.name;
        std::vector<int32_t> elements;
        for (LONG i = 0; i < 2; i++)
            for (LONG j = lower; j <= upper; j++) {
                LONG at[] = { j, i };
                int32_t value = -1;
                EXPECT_EQ(SafeArrayGetElement(psa, at, &value), S_OK);
                elements.push_back(value);
            }
        EXPECT_EQ(elements, item.elements) << item.name;
        EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
    }
}

TEST(SafeArrayTests, RedimFreesDroppedElementsAndRefusesArraysItCannotResize)
{
    CCountingUnknown object;
    SAFEARRAY* objects = SafeArrayCreateVector(VT_UNKNOWN, 0, 3);
    for (LONG i = 0; i < 3; i++)
        SafeArrayPutElement(objects, &i, static_cast<IUnknown*>(&object));
    EXPECT_EQ(object.ReferenceCount(), 4u);
    SAFEARRAYBOUND one { 1, 0 };
    EXPECT_EQ(SafeArrayRedim(objects, &one), S_OK);
    // Two of the three elements were dropped and released, which leaves the test and one element.
    EXPECT_EQ(object.ReferenceCount(), 2u);

    SafeArrayLock(objects);
    EXPECT_EQ(SafeArrayRedim(objects, &one), DISP_E_ARRAYISLOCKED);
    SafeArrayUnlock(objects);
    objects->fFeatures |= FADF_FIXEDSIZE;
    EXPECT_EQ(SafeArrayRedim(objects, &one), E_INVALIDARG);
    // Cleared again, because otherwise the null bound below would be refused for this flag and
    // prove nothing.
    objects->fFeatures &= ~FADF_FIXEDSIZE;
    LONG upper = -1;
    SafeArrayGetUBound(objects, 1, &upper);
    EXPECT_EQ(upper, 0) << "a refused redim leaves the bounds";
    EXPECT_EQ(SafeArrayRedim(nullptr, &one), E_INVALIDARG);
    EXPECT_EQ(SafeArrayRedim(objects, nullptr), E_INVALIDARG);
    EXPECT_EQ(SafeArrayDestroy(objects), S_OK);
    EXPECT_EQ(object.ReferenceCount(), 1u);
}

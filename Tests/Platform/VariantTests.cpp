/*
 * Pins down who owns the value in a VARIANT: what a copy duplicates, what a clear releases and
 * what is refused untouched. The first tests call VariantClear, VariantCopy and VariantCopyInd
 * directly; the later ones go through CComVariant and CComPtr. Two kinds of evidence recur: string
 * and array pointers are compared to tell a deep copy from a moved or borrowed value, and a
 * CCountingUnknown on the stack reports its reference count, which starts at 1 and must be back at
 * 1 once the holders are gone. A raw VARIANT has no destructor, so strings and arrays held in one
 * are cleared by hand.
 */
#include "CountingUnknown.h"

#include <Automation/Automation.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The returned struct carries the only pointer to the new string, so the caller owns it and has to
// clear it or hand it on. The explicit length lets the text contain NULs.
VARIANT bstrVariant(const char16_t* text, UINT length)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocStringLen(text, length);
    return v;
}

} // namespace

TEST(VariantTests, CopyOfBstrIsDeepAndKeepsEmbeddedNuls)
{
    VARIANT src = bstrVariant(u"a\0b", 3);
    VARIANT dest;
    VariantInit(&dest);

    ASSERT_EQ(S_OK, VariantCopy(&dest, &src));
    EXPECT_EQ(VT_BSTR, dest.vt);
    EXPECT_NE(src.bstrVal, dest.bstrVal);
    EXPECT_EQ(3u, SysStringLen(dest.bstrVal));
    // Eight bytes are three UTF-16 units of two bytes each plus the two-byte terminator, so the
    // comparison covers the embedded NUL, the b after it and the final NUL.
    EXPECT_EQ(0, std::memcmp(src.bstrVal, dest.bstrVal, 8));

    EXPECT_EQ(S_OK, VariantClear(&src));
    EXPECT_EQ(VT_EMPTY, src.vt);
    EXPECT_EQ(S_OK, VariantClear(&dest));
}

TEST(VariantTests, CopyAddRefsAndClearReleasesInterfaces)
{
    CCountingUnknown object;
    VARIANT unknown;
    // These two variants are filled by hand without an AddRef. They borrow the object, so they
    // must not be cleared: that would release references nobody took.
    unknown.vt = VT_UNKNOWN;
    unknown.punkVal = &object;
    VARIANT dispatch;
    dispatch.vt = VT_DISPATCH;
    dispatch.pdispVal = &object;

    VARIANT copies[2];
    VariantInit(&copies[0]);
    VariantInit(&copies[1]);
    EXPECT_EQ(S_OK, VariantCopy(&copies[0], &unknown));
    EXPECT_EQ(S_OK, VariantCopy(&copies[1], &dispatch));
    // One reference of the object's own plus one for each of the two copies.
    EXPECT_EQ(3u, object.ReferenceCount());

    // Copying over a variant releases what it held.
    EXPECT_EQ(S_OK, VariantCopy(&copies[0], &copies[1]));
    // The count stays at 3 because the copy drops the IUnknown reference that copies[0] held and
    // adds one for the IDispatch it now shares with copies[1].
    EXPECT_EQ(VT_DISPATCH, copies[0].vt);
    EXPECT_EQ(3u, object.ReferenceCount());

    VariantClear(&copies[0]);
    VariantClear(&copies[1]);
    EXPECT_EQ(1u, object.ReferenceCount());
}

TEST(VariantTests, InvalidTypeChangesAndFreesNothing)
{
    // Some of these are valid in another combination: VT_VARIANT is refused here but accepted
    // together with VT_BYREF in CopyIndDereferencesOneLevel.
    const VARTYPE invalidTypes[] = { 0x7F, VT_VOID, VT_HRESULT, VT_VARIANT, VT_EMPTY | VT_BYREF, VT_NULL | VT_ARRAY,
        VT_I4 | 0x1000, VT_I4 | 0x8000 };
    for (VARTYPE invalid : invalidTypes) {
        VARIANT bad;
        VariantInit(&bad);
        bad.vt = invalid;
        // The payload is a plain number, so code that took it for a pointer to release would touch
        // an invalid address.
        bad.llVal = 1234;
        EXPECT_EQ(DISP_E_BADVARTYPE, VariantClear(&bad)) << invalid;
        EXPECT_EQ(invalid, bad.vt);

        // The destination holds a live string to show that the source type is checked before the
        // destination is cleared. Clearing first would lose the string even though the copy then
        // fails.
        VARIANT dest = bstrVariant(u"kept", 4);
        const BSTR kept = dest.bstrVal;
        EXPECT_EQ(DISP_E_BADVARTYPE, VariantCopy(&dest, &bad)) << invalid;
        EXPECT_EQ(DISP_E_BADVARTYPE, VariantCopyInd(&dest, &bad)) << invalid;
        EXPECT_EQ(VT_BSTR, dest.vt);
        EXPECT_EQ(kept, dest.bstrVal);
        EXPECT_EQ(4u, SysStringLen(dest.bstrVal));
        VariantClear(&dest);
    }
}

TEST(VariantTests, CopyOntoItselfKeepsTheValue)
{
    VARIANT v = bstrVariant(u"self", 4);
    const BSTR original = v.bstrVal;
    // Releasing the destination before reading the source would free the very string to be copied.
    // The unchanged pointer shows that the string was neither freed nor reallocated.
    EXPECT_EQ(S_OK, VariantCopy(&v, &v));
    EXPECT_EQ(original, v.bstrVal);
    EXPECT_EQ(4u, SysStringLen(v.bstrVal));
    VariantClear(&v);
}

TEST(VariantTests, ClearDoesNotFreeThroughByref)
{
    BSTR text = SysAllocString(u"owned elsewhere");
    VARIANT ref;
    // A VT_BYREF variant points at the caller's BSTR variable and does not own the string behind
    // it.
    ref.vt = VT_BSTR | VT_BYREF;
    ref.pbstrVal = &text;
    VARIANT copy;
    VariantInit(&copy);
    EXPECT_EQ(S_OK, VariantCopy(&copy, &ref));
    // Copying a reference copies the address, so ref and copy now point at the same variable.
    // After both are cleared the string must still have its 15 characters, and the SysFreeString
    // below is its one release.
    EXPECT_EQ(&text, copy.pbstrVal);

    EXPECT_EQ(S_OK, VariantClear(&ref));
    EXPECT_EQ(S_OK, VariantClear(&copy));
    EXPECT_EQ(15u, SysStringLen(text));
    SysFreeString(text);
}

TEST(VariantTests, CopyIndDereferencesOneLevel)
{
    LONG number = 42;
    VARIANT numberRef;
    numberRef.vt = VT_I4 | VT_BYREF;
    numberRef.plVal = &number;
    // This one variant receives the results of the following copies, so each copy also has to
    // release what the previous one left, such as the string that the DECIMAL replaces.
    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(S_OK, VariantCopyInd(&result, &numberRef));
    EXPECT_EQ(VT_I4, result.vt);
    EXPECT_EQ(42, result.lVal);

    BSTR text = SysAllocString(u"text");
    VARIANT textRef;
    textRef.vt = VT_BSTR | VT_BYREF;
    textRef.pbstrVal = &text;
    ASSERT_EQ(S_OK, VariantCopyInd(&result, &textRef));
    EXPECT_EQ(VT_BSTR, result.vt);
    EXPECT_NE(text, result.bstrVal);
    EXPECT_EQ(4u, SysStringLen(result.bstrVal));

    // Stands for -123.45: the digits 12345 with two decimal places and the sign kept apart. In the
    // standard VARIANT layout a DECIMAL overlaps vt, so the type has to be right after the 16
    // bytes are copied.
    DECIMAL decimal {};
    decimal.scale = 2;
    decimal.sign = DECIMAL_NEG;
    decimal.Lo64 = 12345;
    VARIANT decimalRef;
    decimalRef.vt = VT_DECIMAL | VT_BYREF;
    decimalRef.pdecVal = &decimal;
    ASSERT_EQ(S_OK, VariantCopyInd(&result, &decimalRef));
    EXPECT_EQ(VT_DECIMAL, result.vt);
    EXPECT_EQ(2, result.decVal.scale);
    EXPECT_EQ(DECIMAL_NEG, result.decVal.sign);
    EXPECT_EQ(12345u, result.decVal.Lo64);

    // The one level followed here leads to another VARIANT, whose own value is then copied: the
    // result is a VT_BSTR with its own string, not a VT_VARIANT.
    VARIANT inner = bstrVariant(u"inner", 5);
    VARIANT variantRef;
    variantRef.vt = VT_VARIANT | VT_BYREF;
    variantRef.pvarVal = &inner;
    ASSERT_EQ(S_OK, VariantCopyInd(&result, &variantRef));
    EXPECT_EQ(VT_BSTR, result.vt);
    EXPECT_NE(inner.bstrVal, result.bstrVal);
    EXPECT_EQ(5u, SysStringLen(result.bstrVal));

    // In place: the reference is replaced by a copy of its value.
    VARIANT inPlace = numberRef;
    // Source and destination are the same, so the number has to be read through plVal before the
    // union is overwritten. The result owns nothing and needs no clear.
    ASSERT_EQ(S_OK, VariantCopyInd(&inPlace, &inPlace));
    EXPECT_EQ(VT_I4, inPlace.vt);
    EXPECT_EQ(42, inPlace.lVal);

    // A reference to nothing is reported as an error instead of being followed.
    VARIANT nullRef;
    nullRef.vt = VT_I4 | VT_BYREF;
    nullRef.plVal = nullptr;
    EXPECT_EQ(E_INVALIDARG, VariantCopyInd(&result, &nullRef));

    // The copies were deep, so result, inner and text each own a separate string and each is freed
    // once.
    VariantClear(&result);
    VariantClear(&inner);
    SysFreeString(text);
}

TEST(VariantTests, ArrayIsCopiedDeeplyAndDestroyedOnClear)
{
    VARIANT array;
    array.vt = VT_ARRAY | VT_BSTR;
    // Lower bound 0 and two elements, so index 1 is the last one; element 0 stays a null string,
    // which the copy has to cope with as well.
    array.parray = SafeArrayCreateVector(VT_BSTR, 0, 2);
    LONG index = 1;
    BSTR text = SysAllocString(u"element");
    ASSERT_EQ(S_OK, SafeArrayPutElement(array.parray, &index, text));
    // SafeArrayPutElement stored its own copy, so the caller's string is still the caller's to
    // free. SafeArrayGetElement below likewise hands out a copy that the test frees.
    SysFreeString(text);

    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(S_OK, VariantCopy(&copy, &array));
    EXPECT_NE(array.parray, copy.parray);
    BSTR fromCopy = nullptr;
    ASSERT_EQ(S_OK, SafeArrayGetElement(copy.parray, &index, &fromCopy));
    EXPECT_EQ(7u, SysStringLen(fromCopy));
    SysFreeString(fromCopy);

    // Clearing both would free the same array twice if the copy shared it.
    EXPECT_EQ(S_OK, VariantClear(&array));
    EXPECT_EQ(S_OK, VariantClear(&copy));
}

TEST(VariantTests, ClearOfLockedArrayFailsAndKeepsIt)
{
    VARIANT array;
    array.vt = VT_ARRAY | VT_I4;
    array.parray = SafeArrayCreateVector(VT_I4, 0, 1);
    SafeArrayLock(array.parray);
    EXPECT_EQ(DISP_E_ARRAYISLOCKED, VariantClear(&array));
    // The failed clear has to leave the type in place as well as the array; with VT_EMPTY here the
    // second clear, after the unlock, would succeed without freeing anything.
    EXPECT_EQ(VT_ARRAY | VT_I4, array.vt);
    SafeArrayUnlock(array.parray);
    EXPECT_EQ(S_OK, VariantClear(&array));
}

TEST(ComVariantTests, ConstructorsSetTheType)
{
    CCountingUnknown object;
    // The checks after the loop pick rows by position (1 is the bool, 11 the text), so a new row
    // belongs at the end. Both int64_t and long long are listed because on some platforms they are
    // distinct types that need separate overloads.
    const struct {
        CComVariant value;
        VARTYPE vt;
    } cases[] = {
        { CComVariant(), VT_EMPTY },
        { CComVariant(true), VT_BOOL },
        { CComVariant(int32_t(7)), VT_I4 },
        { CComVariant(int32_t(7), VT_INT), VT_INT },
        { CComVariant(int32_t(7), VT_ERROR), VT_ERROR },
        { CComVariant(uint32_t(7)), VT_UI4 },
        { CComVariant(int64_t(7)), VT_I8 },
        { CComVariant(7LL), VT_I8 },
        { CComVariant(uint64_t(7)), VT_UI8 },
        { CComVariant(7.5), VT_R8 },
        { CComVariant(7.5f), VT_R4 },
        { CComVariant(u"text"), VT_BSTR },
        { CComVariant(static_cast<IDispatch*>(&object)), VT_DISPATCH },
        { CComVariant(static_cast<IUnknown*>(&object)), VT_UNKNOWN },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.vt, c.value.vt);
    }
    EXPECT_EQ(VARIANT_TRUE, cases[1].value.boolVal);
    EXPECT_EQ(4u, SysStringLen(cases[11].value.bstrVal));
    // The object's own reference plus those of the VT_DISPATCH and VT_UNKNOWN rows, which live as
    // long as the array.
    EXPECT_EQ(3u, object.ReferenceCount());
}

TEST(ComVariantTests, OwnsItsValue)
{
    CCountingUnknown object;
    {
        CComVariant first(static_cast<IDispatch*>(&object));
        CComVariant second = first;
        EXPECT_EQ(3u, object.ReferenceCount());
        // A move takes over the reference without counting it: second is left VT_EMPTY and the
        // count stays at 3.
        CComVariant moved = std::move(second);
        EXPECT_EQ(VT_EMPTY, second.vt);
        EXPECT_EQ(3u, object.ReferenceCount());
        // Assigning text releases the interface held so far, 3 to 2; the next assignment does the
        // same to first, so the object is back at 1 even before the block ends.
        moved = u"replaced";
        EXPECT_EQ(2u, object.ReferenceCount());
        first = moved;
        EXPECT_EQ(VT_BSTR, first.vt);
        EXPECT_NE(first.bstrVal, moved.bstrVal);
    }
    EXPECT_EQ(1u, object.ReferenceCount());
}

TEST(ComVariantTests, AttachAndDetachMoveTheValue)
{
    VARIANT raw = bstrVariant(u"raw", 3);
    const BSTR text = raw.bstrVal;
    CComVariant owner(42);
    EXPECT_EQ(S_OK, owner.Attach(&raw));
    EXPECT_EQ(VT_EMPTY, raw.vt);
    // The same pointer shows that Attach took the string over without copying. With raw emptied
    // there is one owner, and Detach below passes that ownership on to out.
    EXPECT_EQ(text, owner.bstrVal);

    VARIANT out;
    VariantInit(&out);
    EXPECT_EQ(S_OK, owner.Detach(&out));
    EXPECT_EQ(VT_EMPTY, owner.vt);
    EXPECT_EQ(text, out.bstrVal);
    VariantClear(&out);

    CComVariant bad;
    VARIANT invalid;
    invalid.vt = 0x7F;
    // A constructor cannot return an error code, so the failed copy is recorded in the variant
    // itself as VT_ERROR with the code in scode. Copy returns the code and leaves the target
    // empty.
    CComVariant fromInvalid(invalid);
    EXPECT_EQ(VT_ERROR, fromInvalid.vt);
    EXPECT_EQ(DISP_E_BADVARTYPE, fromInvalid.scode);
    EXPECT_EQ(DISP_E_BADVARTYPE, bad.Copy(&invalid));
    EXPECT_EQ(VT_EMPTY, bad.vt);
}

TEST(ComVariantTests, ArrayOfComVariantsReadsAsVariants)
{
    CComVariant values[3] = { CComVariant(1), CComVariant(u"two"), CComVariant(3.0) };
    // Indexing through this pointer steps by the size of a VARIANT. It works while CComVariant
    // adds no data members or virtual functions to its base; otherwise raw[1] would land inside
    // values[0].
    const VARIANT* raw = values;
    EXPECT_EQ(VT_I4, raw[0].vt);
    EXPECT_EQ(VT_BSTR, raw[1].vt);
    EXPECT_EQ(VT_R8, raw[2].vt);
    EXPECT_EQ(3.0, raw[2].dblVal);
}

TEST(ComPtrTests, CountsReferencesAndQueriesInterfaces)
{
    CCountingUnknown object;
    {
        CComPtr<IUnknown> unknown(&object);
        EXPECT_EQ(2u, object.ReferenceCount());
        CComPtr<IDispatch> dispatch;
        // The raw pointer inside dispatch is written directly, which is fine while dispatch is
        // still empty: a pointer already held there would be overwritten without a release.
        EXPECT_EQ(S_OK, unknown.QueryInterface(&dispatch.p));
        EXPECT_EQ(3u, object.ReferenceCount());
        CComPtr<IDispatch> copy = dispatch;
        EXPECT_EQ(4u, object.ReferenceCount());
        copy.Release();
        EXPECT_EQ(nullptr, copy.p);
        // Detach gives up the pointer without releasing it and Attach takes it without an AddRef,
        // so the count stays at 3 across both.
        IDispatch* detached = dispatch.Detach();
        EXPECT_EQ(3u, object.ReferenceCount());
        CComPtr<IDispatch> attached;
        attached.Attach(detached);
        EXPECT_EQ(3u, object.ReferenceCount());

        CComPtr<IDispatch> out;
        EXPECT_EQ(S_OK, unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&out)));
        EXPECT_EQ(4u, object.ReferenceCount());
    }
    EXPECT_EQ(1u, object.ReferenceCount());

    // Querying through an empty pointer has to return an error and not call through null.
    CComPtr<IDispatch> empty;
    IDispatch* result = nullptr;
    EXPECT_EQ(E_POINTER, empty.QueryInterface(&result));
}

TEST(ComVariantTests, EveryValueTypeHasAConstructorAndAnAssignment)
{
    // A CY counts ten-thousandths, so 12500 is 1.25, the same amount as the DECIMAL 125 with scale
    // 2.
    CY money;
    money.int64 = 12500;
    DECIMAL exact {};
    exact.Lo64 = 125;
    exact.scale = 2;
    SAFEARRAY* numbers = SafeArrayCreateVector(VT_I4, 0, 2);
    // DATE is a double and UINT has no type of its own beside uint32_t, so those rows name their
    // VARTYPE as a second argument. A VARTYPE that does not fit the value gives VT_ERROR, as the
    // last row shows.
    const struct {
        const char* name;
        CComVariant value;
        VARTYPE vt;
    } cases[] = {
        { "char", CComVariant('a'), VT_I1 },
        { "signed char", CComVariant(static_cast<signed char>(-3)), VT_I1 },
        { "BYTE", CComVariant(static_cast<BYTE>(200)), VT_UI1 },
        { "short", CComVariant(static_cast<short>(-7)), VT_I2 },
        { "unsigned short", CComVariant(static_cast<unsigned short>(7)), VT_UI2 },
        { "UINT", CComVariant(7u, VT_UINT), VT_UINT },
        { "DATE", CComVariant(46391.5, VT_DATE), VT_DATE },
        { "CY", CComVariant(money), VT_CY },
        { "DECIMAL", CComVariant(exact), VT_DECIMAL },
        { "UTF-8 text", CComVariant("caf\xC3\xA9"), VT_BSTR },
        { "SAFEARRAY", CComVariant(numbers), VT_ARRAY | VT_I4 },
        { "a type the value cannot have", CComVariant(7.0, VT_I4), VT_ERROR },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.vt, c.vt) << c.name;
    EXPECT_EQ(cases[6].value.date, 46391.5);
    EXPECT_EQ(cases[7].value.cyVal.int64, 12500);
    EXPECT_EQ(cases[8].value.decVal.scale, 2);
    EXPECT_EQ(cases[8].value.decVal.Lo64, 125u);
    // The two UTF-8 bytes C3 A9 become the single UTF-16 unit 00E9.
    EXPECT_EQ(std::u16string(cases[9].value.bstrVal), u"caf\u00E9");
    EXPECT_NE(cases[10].value.parray, numbers) << "the variant holds a copy";
    // The row in cases frees its own copy when the array goes out of scope, so destroying the
    // original here does not free anything twice.
    SafeArrayDestroy(numbers);

    // Assignment makes what the constructor makes.
    CComVariant assigned;
    assigned = static_cast<short>(3);
    EXPECT_EQ(assigned.vt, VT_I2);
    assigned = money;
    EXPECT_EQ(assigned.vt, VT_CY);
    assigned = exact;
    EXPECT_EQ(assigned.vt, VT_DECIMAL);
    assigned = "text";
    EXPECT_EQ(assigned.vt, VT_BSTR);
    assigned = static_cast<unsigned char>(1);
    EXPECT_EQ(assigned.vt, VT_UI1);
}

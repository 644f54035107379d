/*
 * Drives CDispatchObject through its IDispatch interface, with a small sheet class whose table
 * maps names to member functions and lambdas. Calls written in script order pass through a helper
 * that resolves the name, reverses the arguments and invokes; the tests then compare the HRESULT,
 * the result, the index of the bad argument and the exception texts. Further tests call Invoke
 * directly for null parameters, named arguments and enumeration. Sheets on the stack keep their
 * first reference, so passing them around as values does not delete them.
 */
#include <Automation/Automation.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// A sheet with a value, a parameterised Cell property, a method with an optional argument, one that
// fails, and its rows as a collection.
class CSheet final : public CDispatchObject {
public:
    std::u16string name = u"Sheet1";
    std::vector<int32_t> rows { 10, 20, 30 };
    std::u16string cells[2][2];
    // Holds a reference to the object put here until it is replaced or the sheet is destroyed.
    CComPtr<IDispatch> owner;
    // Optional counter that belongs to the test and must outlive the sheet: the destructor
    // increments it, which makes the deletion of a heap object visible.
    int* deletions = nullptr;

    ~CSheet() override
    {
        if (deletions != nullptr)
            ++*deletions;
    }

    int32_t Add(int32_t a, int32_t b) { return a + b; }
    // An empty optional stands for an argument left out, whether the call is shorter or passes the
    // "parameter not found" error value in its place.
    std::u16string Greet(std::optional<std::u16string> who) { return u"Hello, " + who.value_or(u"world"); }

protected:
    const CDispatchTable& DispatchTable() const override
    {
        // Gets and puts of one property are separate entries under the same name. WithId stands on
        // the get of Name alone, yet a put of Name resolves to DISPID_VALUE too and still reaches
        // its own handler.
        static const CDispatchTable table {
            DispPropertyGet(u"Name", [](CSheet& self) { return self.name; }).WithId(DISPID_VALUE),
            DispPropertyPut(u"Name", [](CSheet& self, std::u16string value) { self.name = std::move(value); }),
            DispMethod(u"Add", &CSheet::Add),
            DispMethod(u"Greet", &CSheet::Greet),
            DispPropertyGet(u"Cell", [](CSheet& self, int32_t row, int32_t column) { return self.cell(row, column); }),
            DispPropertyPut(u"Cell",
                [](CSheet& self, int32_t row, int32_t column, std::u16string value) { self.cell(row, column) = value; }),
            DispPropertyGet(u"Owner", [](CSheet& self) { return self.owner; }),
            DispPropertyPutRef(u"Owner", [](CSheet& self, CComPtr<IDispatch> value) { self.owner = value; }),
            DispMethod(u"Fail", [](CSheet&) -> int32_t { throw CDispatchError("Sheet is protected", E_ACCESSDENIED, u"Sheets"); }),
            DispMethod(u"Throw", [](CSheet&) { throw std::runtime_error("caf\xC3\xA9 closed"); }),
            DispMethod(u"Missing", [](CSheet&) { throw CDispatchError(DISP_E_BADINDEX); }),
            DispMethod(u"Swap", [](CSheet&, VARIANT& out) {
                // A VARIANT& parameter receives the argument as the caller passed it, without
                // reading through the reference, so the handler itself has to insist on a
                // reference to a VARIANT.
                if (out.vt != (VT_BYREF | VT_VARIANT))
                    throw CDispatchError::BadArgument(0);
                // The old value is cleared first, since overwriting the type of a string or an
                // object would leak it.
                VariantClear(out.pvarVal);
                out.pvarVal->vt = VT_I4;
                out.pvarVal->lVal = 99;
            }),
            DispMethod(u"Join",
                [](CSheet&, std::u16string separator, const std::vector<CComVariant>& parts) {
                    std::u16string joined;
                    for (const CComVariant& part : parts) {
                        CComVariant text;
                        // Converts into a variant of its own, so the caller's argument keeps its
                        // type.
                        if (FAILED(text.ChangeType(VT_BSTR, &part)))
                            throw CDispatchError(DISP_E_TYPEMISMATCH);
                        // The separator goes in once there is text before it: "+" with 1, "a" and
                        // 3 gives "1+a+3". Taking the length from SysStringLen keeps zeros inside
                        // a string.
                        joined += (joined.empty() ? u"" : separator) + std::u16string(text.bstrVal, SysStringLen(text.bstrVal));
                    }
                    return joined;
                }),
            DispNewEnum([](CSheet& self) { return self.rows; }),
        };
        return table;
    }

private:
    // Scripts count rows and columns from 1, the array from 0: (2, 1) is cells[1][0]. An index
    // outside 1 to 2, such as row 3, throws before the array is touched.
    std::u16string& cell(int32_t row, int32_t column)
    {
        if (row < 1 || row > 2 || column < 1 || column > 2)
            throw CDispatchError(DISP_E_BADINDEX);
        return cells[row - 1][column - 1];
    }
};

// A failed lookup is recorded but does not stop the test. Its message takes the first three
// characters of the name, so names passed here need at least that many.
DISPID idOf(IDispatch& object, const char16_t* name)
{
    LPOLESTR names[] = { const_cast<LPOLESTR>(name) };
    DISPID id = 12345;
    EXPECT_EQ(object.GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << "no member " << std::string(name, name + 3);
    return id;
}

// Owns the source and description strings that Invoke fills in and frees them at the end. It is
// therefore handed to `call` by reference: a copy would free the same strings again.
struct CCallResult {
    HRESULT hr;
    CComVariant value;
    // A value that is no valid index here, so a test can tell that Invoke did not report an
    // argument.
    UINT badArgument = 0xFFFF;
    EXCEPINFO exception {};

    ~CCallResult()
    {
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrDescription);
    }
};

// Calls with the arguments in the order a script writes them.
void call(IDispatch& object, const char16_t* name, WORD flags, std::vector<CComVariant> arguments, CCallResult& result)
{
    // Invoke expects the last argument first: Cell(2, 1.0) = "x" is passed as "x", 1.0, 2. For a
    // put, the value at index 0 is then the one named DISPID_PROPERTYPUT.
    std::vector<CComVariant> reversed(arguments.rbegin(), arguments.rend());
    DISPID put = DISPID_PROPERTYPUT;
    const bool isPut = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    DISPPARAMS params { reversed.data(), isPut ? &put : nullptr, static_cast<UINT>(reversed.size()), isPut ? 1u : 0u };
    result.hr = object.Invoke(idOf(object, name), IID_NULL, 0, flags, &params, &result.value, &result.exception,
        &result.badArgument);
}

CComVariant text(const char16_t* value)
{
    return CComVariant(value);
}

// The marker for other types lets a comparison fail with a readable text instead of reading a
// string pointer that is not there.
std::u16string textOf(const VARIANT& value)
{
    return value.vt == VT_BSTR ? std::u16string(value.bstrVal, SysStringLen(value.bstrVal)) : u"<not text>";
}

// Both flags together are what a host sends when its syntax does not tell a method call from a
// property read.
constexpr WORD methodOrGet = DISPATCH_METHOD | DISPATCH_PROPERTYGET;

TEST(DispatchObjectTests, CallsReachTheHandlersWithConvertedArguments)
{
    CSheet sheet;
    CCallResult add;
    // Names match without regard to case, and the text "40" is converted to the handler's int32_t,
    // giving 42.
    call(sheet, u"add", DISPATCH_METHOD, { CComVariant(2), text(u"40") }, add);
    EXPECT_EQ(add.hr, S_OK);
    EXPECT_EQ(add.value.vt, VT_I4);
    EXPECT_EQ(add.value.lVal, 42);

    CCallResult greet;
    call(sheet, u"GREET", methodOrGet, {}, greet);
    EXPECT_EQ(textOf(greet.value), u"Hello, world");
    CCallResult missing;
    // The standard way to pass an optional argument as omitted: an error value with this code.
    CComVariant omitted(static_cast<int32_t>(DISP_E_PARAMNOTFOUND), VT_ERROR);
    call(sheet, u"Greet", methodOrGet, { omitted }, missing);
    EXPECT_EQ(textOf(missing.value), u"Hello, world");
    CCallResult named;
    call(sheet, u"Greet", DISPATCH_METHOD, { text(u"Ann") }, named);
    EXPECT_EQ(textOf(named.value), u"Hello, Ann");

    CCallResult put;
    // The column arrives as the double 1.0 and is converted as well, so the text lands in row 2,
    // column 1.
    call(sheet, u"Cell", DISPATCH_PROPERTYPUT, { CComVariant(2), CComVariant(1.0), text(u"x") }, put);
    EXPECT_EQ(put.hr, S_OK);
    EXPECT_EQ(sheet.cells[1][0], u"x");
    CCallResult get;
    call(sheet, u"Cell", methodOrGet, { CComVariant(2), CComVariant(1) }, get);
    EXPECT_EQ(textOf(get.value), u"x");

    CCallResult rename;
    call(sheet, u"Name", DISPATCH_PROPERTYPUT, { text(u"Totals") }, rename);
    EXPECT_EQ(sheet.name, u"Totals");
    // The default member answers DISPID_VALUE.
    EXPECT_EQ(idOf(sheet, u"name"), DISPID_VALUE);
}

TEST(DispatchObjectTests, ByReferenceArgumentsAreReadThroughAndWritable)
{
    CSheet sheet;
    CComVariant three(3);
    CComVariant byReference;
    // The reference is built by hand and does not own `three`, which has to stay alive while it is
    // in use.
    byReference.vt = VT_BYREF | VT_VARIANT;
    byReference.pvarVal = &three;
    CCallResult add;
    call(sheet, u"Add", DISPATCH_METHOD, { byReference, byReference }, add);
    EXPECT_EQ(add.value.lVal, 6);

    // The rest of the arguments, however many, references read through.
    CCallResult joined;
    call(sheet, u"Join", DISPATCH_METHOD, { text(u"+"), CComVariant(1), text(u"a"), byReference }, joined);
    EXPECT_EQ(textOf(joined.value), u"1+a+3");
    CCallResult alone;
    call(sheet, u"Join", DISPATCH_METHOD, { text(u"+") }, alone);
    EXPECT_EQ(textOf(alone.value), u"");

    CCallResult swap;
    // The same reference now goes to a handler that writes, and the change must arrive in the
    // test's own variable.
    call(sheet, u"Swap", DISPATCH_METHOD, { byReference }, swap);
    EXPECT_EQ(swap.hr, S_OK);
    EXPECT_EQ(three.lVal, 99);
}

TEST(DispatchObjectTests, FailuresNameTheirCauseAndTheArgument)
{
    CSheet sheet;
    // Argument indices count from the end, as in the reversed array: of two arguments the first is
    // 1 and the second is 0. Where a case gives none, the default 0xFFFF expects that Invoke left
    // the index alone, as with a wrong count or a missing member.
    const struct {
        const char* name;
        const char16_t* member;
        WORD flags;
        std::vector<CComVariant> arguments;
        HRESULT hr;
        UINT badArgument = 0xFFFF;
    } cases[] = {
        { "too few arguments", u"Add", DISPATCH_METHOD, { CComVariant(1) }, DISP_E_BADPARAMCOUNT },
        { "none before the rest", u"Join", DISPATCH_METHOD, {}, DISP_E_BADPARAMCOUNT },
        { "too many arguments", u"Add", DISPATCH_METHOD, { CComVariant(1), CComVariant(2), CComVariant(3) },
            DISP_E_BADPARAMCOUNT },
        { "an argument to a property without parameters", u"Name", methodOrGet, { CComVariant(1) }, DISP_E_BADPARAMCOUNT },
        { "text that is no number, first argument", u"Add", DISPATCH_METHOD, { text(u"one"), CComVariant(2) },
            DISP_E_TYPEMISMATCH, 1 },
        { "an object for a number, second argument", u"Add", DISPATCH_METHOD,
            { CComVariant(1), CComVariant(static_cast<IDispatch*>(&sheet)) }, DISP_E_TYPEMISMATCH, 0 },
        { "a number beyond the parameter's type", u"Add", DISPATCH_METHOD, { CComVariant(1), CComVariant(1e12) },
            DISP_E_OVERFLOW, 0 },
        { "a get of a method-only member", u"Add", DISPATCH_PROPERTYGET, { CComVariant(1), CComVariant(2) },
            DISP_E_MEMBERNOTFOUND },
        { "a put of a read-only property", u"Add", DISPATCH_PROPERTYPUT, { CComVariant(1) }, DISP_E_MEMBERNOTFOUND },
        { "a handler's own code", u"Missing", DISPATCH_METHOD, {}, DISP_E_BADINDEX },
        { "a handler's own check of an argument", u"Swap", DISPATCH_METHOD, { CComVariant(1) }, DISP_E_TYPEMISMATCH, 0 },
        { "a bad index of a parameterised property", u"Cell", DISPATCH_PROPERTYGET, { CComVariant(3), CComVariant(1) },
            DISP_E_BADINDEX },
    };
    for (const auto& item : cases) {
        CCallResult result;
        call(sheet, item.member, item.flags, item.arguments, result);
        EXPECT_EQ(result.hr, item.hr) << item.name;
        EXPECT_EQ(result.badArgument, item.badArgument) << item.name;
        // A failed call must leave the result empty, so that a caller does not pick up a stale
        // value.
        EXPECT_EQ(result.value.vt, VT_EMPTY) << item.name;
    }
}

TEST(DispatchObjectTests, NamesAndNamedArgumentsOutsideTheTableAreRefused)
{
    CSheet sheet;
    // Names after the first ask for parameters. The table has no parameter names, so "a" gets
    // DISPID_UNKNOWN and the call fails, although "Add" itself is resolved.
    LPOLESTR names[] = { const_cast<LPOLESTR>(u"Add"), const_cast<LPOLESTR>(u"a") };
    DISPID ids[2] = { 0, 0 };
    EXPECT_EQ(sheet.GetIDsOfNames(IID_NULL, names, 2, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_NE(ids[0], DISPID_UNKNOWN);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);
    LPOLESTR unknown[] = { const_cast<LPOLESTR>(u"Nothing") };
    EXPECT_EQ(sheet.GetIDsOfNames(IID_NULL, unknown, 1, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], DISPID_UNKNOWN);

    CComVariant arguments[] = { CComVariant(1), CComVariant(2) };
    // A named argument on a method is refused even though the number of arguments is right.
    DISPID named[] = { 7 };
    DISPPARAMS params { arguments, named, 2, 1 };
    CComVariant result;
    EXPECT_EQ(sheet.Invoke(idOf(sheet, u"Add"), IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr),
        DISP_E_NONAMEDARGS);
    EXPECT_EQ(sheet.Invoke(4242, IID_NULL, 0, DISPATCH_METHOD, nullptr, &result, nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
    // No arguments at all reads as none.
    EXPECT_EQ(sheet.Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_PROPERTYGET, nullptr, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(textOf(result), u"Sheet1");
}

TEST(DispatchObjectTests, ExceptionsBecomeExceptionInfo)
{
    CSheet sheet;
    // The HRESULT is DISP_E_EXCEPTION in both cases and the cause travels in the EXCEPINFO. A
    // CDispatchError brings its own code and source; another exception reads as E_FAIL without a
    // source. Its message is taken as UTF-8: the bytes C3 A9 arrive as the single character
    // U+00E9.
    const struct {
        const char16_t* member;
        const char16_t* source;
        const char16_t* description;
        HRESULT scode;
    } cases[] = {
        { u"Fail", u"Sheets", u"Sheet is protected", E_ACCESSDENIED },
        { u"Throw", nullptr, u"caf\u00E9 closed", E_FAIL },
    };
    for (const auto& item : cases) {
        CCallResult result;
        call(sheet, item.member, DISPATCH_METHOD, {}, result);
        EXPECT_EQ(result.hr, DISP_E_EXCEPTION);
        EXPECT_EQ(result.exception.scode, item.scode);
        EXPECT_EQ(result.exception.bstrSource == nullptr ? std::u16string(u"<none>") : std::u16string(result.exception.bstrSource),
            item.source == nullptr ? u"<none>" : item.source);
        EXPECT_EQ(std::u16string(result.exception.bstrDescription), item.description);
    }
    // Without an EXCEPINFO the call still fails cleanly.
    DISPPARAMS none {};
    // The result, EXCEPINFO and argument index are all null here, so the handler's exception has
    // nowhere to leave its text.
    EXPECT_EQ(sheet.Invoke(idOf(sheet, u"Throw"), IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
        DISP_E_EXCEPTION);
}

TEST(DispatchObjectTests, ObjectValuesKeepExactReferenceCounts)
{
    int deletions = 0;
    // Created on the heap with one reference, which belongs to the test and is given up by the
    // Release at the end.
    CSheet* owner = new CSheet;
    owner->deletions = &deletions;
    {
        CSheet sheet;
        CCallResult putRef;
        call(sheet, u"Owner", DISPATCH_PROPERTYPUTREF, { CComVariant(static_cast<IDispatch*>(owner)) }, putRef);
        EXPECT_EQ(putRef.hr, S_OK);
        // The test and the `owner` member. The variant that carried the argument has already
        // released its own reference.
        EXPECT_EQ(owner->ReferenceCount(), 2u);
        CCallResult get;
        call(sheet, u"Owner", methodOrGet, {}, get);
        EXPECT_EQ(get.value.vt, VT_DISPATCH);
        EXPECT_EQ(get.value.pdispVal, static_cast<IDispatch*>(owner));
        // The result variant holds the third reference. Leaving the block destroys it together
        // with the sheet, which brings the count back to 1.
        EXPECT_EQ(owner->ReferenceCount(), 3u);
    }
    EXPECT_EQ(owner->ReferenceCount(), 1u);
    EXPECT_EQ(owner->Release(), 0u);
    EXPECT_EQ(deletions, 1);
}

TEST(DispatchObjectTests, NewEnumEnumeratesACopyOfTheRange)
{
    CSheet sheet;
    CComVariant result;
    DISPPARAMS none {};
    ASSERT_EQ(sheet.Invoke(DISPID_NEWENUM, IID_NULL, 0, methodOrGet, &none, &result, nullptr, nullptr), S_OK);
    ASSERT_EQ(result.vt, VT_UNKNOWN);
    CComQIPtr<IEnumVARIANT> enumerator(result.punkVal);
    ASSERT_TRUE(enumerator);
    // Added after the enumerator was made, so 40 must not appear among the items.
    sheet.rows.push_back(40);

    CComVariant items[4];
    ULONG fetched = 0;
    EXPECT_EQ(enumerator->Next(2, items, &fetched), S_OK);
    EXPECT_EQ(fetched, 2u);
    // Cloned after two items: the clone keeps this position while the original moves on.
    CComPtr<IEnumVARIANT> clone;
    EXPECT_EQ(enumerator->Clone(&clone), S_OK);
    // Just 30 is left, fewer than asked for, which gives S_FALSE and a count of 1. The last slot
    // stays empty and is skipped when the numbers are collected.
    EXPECT_EQ(enumerator->Next(4, items + 2, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    std::vector<int32_t> seen;
    for (const CComVariant& item : items)
        if (item.vt == VT_I4)
            seen.push_back(item.lVal);
    EXPECT_EQ(seen, (std::vector<int32_t> { 10, 20, 30 }));

    CComVariant rest;
    EXPECT_EQ(clone->Next(1, &rest, nullptr), S_OK);
    EXPECT_EQ(rest.lVal, 30);
    // Skipping past the end gives S_FALSE. After the reset, skipping exactly the three items there
    // are still succeeds.
    EXPECT_EQ(clone->Skip(5), S_FALSE);
    EXPECT_EQ(clone->Reset(), S_OK);
    EXPECT_EQ(clone->Skip(3), S_OK);
}

} // namespace

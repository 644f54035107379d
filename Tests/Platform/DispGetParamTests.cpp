/*
 * Checks how DispGetParam picks an argument out of a DISPPARAMS, by position or by the ID of a
 * named argument, and converts it to the requested type. A table covers hits, misses and failed
 * conversions, followed by rounding, null parameters and overflow.
 */
#include <Automation/Automation.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DispGetParamTests, PositionalAndNamedArgumentsConvertToTheAskedType)
{
    // A call f(1.6, "x") with the named argument 7 = "42": named arguments come first, positional ones last first.
    CComVariant arguments[] = { CComVariant(u"42"), CComVariant(u"x"), CComVariant(1.6) };
    DISPID names[] = { 7 };
    DISPPARAMS params { arguments, names, 3, 1 };
    // `badArgument` is an index into the reversed array, so position 0 is reported as 2. The value
    // 99 means that the call left it untouched. Position 2 is not found because one of the three
    // arguments is named, which leaves positions 0 and 1.
    const struct {
        const char* name;
        UINT position;
        VARTYPE type;
        HRESULT hr;
        UINT badArgument;
        VARTYPE resultType;
    } cases[] = {
        { "the first positional", 0, VT_I4, S_OK, 99, VT_I4 },
        { "the second as text", 1, VT_BSTR, S_OK, 99, VT_BSTR },
        { "the named one", 7, VT_I2, S_OK, 99, VT_I2 },
        { "one the call does not pass", 2, VT_I4, DISP_E_PARAMNOTFOUND, 99, VT_EMPTY },
        { "text that is no number", 1, VT_I4, DISP_E_TYPEMISMATCH, 1, VT_EMPTY },
        { "the named one as another type", 7, VT_UI1, S_OK, 99, VT_UI1 },
        { "a number for an object", 0, VT_DISPATCH, DISP_E_TYPEMISMATCH, 2, VT_EMPTY },
    };
    for (const auto& item : cases) {
        VARIANT result;
        UINT badArgument = 99;
        EXPECT_EQ(DispGetParam(&params, item.position, item.type, &result, &badArgument), item.hr) << item.name;
        EXPECT_EQ(badArgument, item.badArgument) << item.name;
        EXPECT_EQ(result.vt, item.resultType) << item.name;
        VariantClear(&result);
    }
    VARIANT result;
    EXPECT_EQ(DispGetParam(&params, 0, VT_I4, &result, nullptr), S_OK);
    // 1.6 is rounded to 2, not truncated to 1.
    EXPECT_EQ(result.lVal, 2);
    EXPECT_EQ(DispGetParam(nullptr, 0, VT_I4, &result, nullptr), E_INVALIDARG);

    // 70000 is beyond the 32767 a VT_I2 can hold.
    CComVariant big(70000);
    DISPPARAMS overflowing { &big, nullptr, 1, 0 };
    UINT badArgument = 99;
    EXPECT_EQ(DispGetParam(&overflowing, 0, VT_I2, &result, &badArgument), DISP_E_OVERFLOW);
    EXPECT_EQ(badArgument, 0u);
}

} // namespace

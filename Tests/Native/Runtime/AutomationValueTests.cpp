// Values as the platform's automation sends them, checked on the host side: what each language's values arrive as
// (VARTYPE, shape, bounds, elements in storage order), how a put arrives, and what a script reads of the host's.
#include <gtest/gtest.h>

#include <cstdio>

#include "ScriptHosting.h"
#include "TestValueCatcher.h"

namespace AmbrelTests {
namespace {

// %g keeps six significant digits: 45351.2708 prints as 45351.3, and 10.0 prints as 10. Expected
// texts must be written in that rounded form, and values that differ only beyond the sixth digit
// compare equal.
std::string numberText(double number)
{
    char text[32];
    snprintf(text, sizeof text, "%g", number);
    return text;
}

// Declared ahead because the description is recursive: describe hands arrays to describeArray,
// which comes back through describeElement for the elements.
std::string describe(const VARIANT& value);

// "I4 1", "BSTR a", "DATE 45351.2708", "EMPTY", "I4[0..2] 1,2,3", "R8[0..1,0..2] 1,4,2,5,3,6".
std::string describeElement(VARTYPE vt, const void* slot)
{
    // A VARIANT element carries its own type, so it is described in full and may itself be an
    // array: "VARIANT[0..0] BOOL true" can stand inside another list.
    if (vt == VT_VARIANT)
        return describe(*static_cast<const VARIANT*>(slot));
    // A plain VARIANT, not a CComVariant: a string's pointer is borrowed from the array, and a
    // destructor that cleared it would free the array's own element.
    VARIANT element {};
    element.vt = vt;
    // The width follows the element type: 2 bytes for I2, UI2 and BOOL, 4 for I4, and 8 for the
    // rest, such as R8, DATE and pointers. An element type of another width needs its own entry
    // here, or the copy would take in the neighbouring element's bytes.
    memcpy(&element.llVal, slot, vt == VT_I2 || vt == VT_UI2 || vt == VT_BOOL ? 2 : vt == VT_I4 ? 4 : 8);
    return describe(element);
}

std::string describeArray(const VARIANT& value)
{
    const VARTYPE vt = value.vt & VT_TYPEMASK;
    SAFEARRAY* array = value.parray;
    // An empty value of the element type is described just to get the type's name: "I4 0" is cut
    // at the space to "I4". "VARIANT" has no space, so find gives npos and the whole word stays.
    VARIANT typeOnly {};
    typeOnly.vt = vt;
    const std::string typed = describe(typeOnly);
    std::string text = typed.substr(0, typed.find(' ')) + "[";
    size_t count = 1;
    // SAFEARRAY dimensions are numbered from 1, the left-most first, so the bounds print in the
    // order a script writes its indices.
    for (UINT dimension = 1; dimension <= SafeArrayGetDim(array); dimension++) {
        LONG lower = 0, upper = 0;
        SafeArrayGetLBound(array, dimension, &lower);
        SafeArrayGetUBound(array, dimension, &upper);
        text += (dimension > 1 ? "," : "") + std::to_string(lower) + ".." + std::to_string(upper);
        // Both bounds are inclusive, hence the + 1. An empty dimension has its upper bound one
        // below its lower, such as 0..-1, which makes the count 0 and leaves the text without
        // elements.
        count *= static_cast<size_t>(upper - lower + 1);
    }
    text += "]";
    const UINT size = SafeArrayGetElemsize(array);
    const auto* data = static_cast<const unsigned char*>(array->pvData);
    // Walking pvData directly, instead of asking for elements by index, shows the storage order.
    // The left-most index varies fastest: a 2 by 3 array holding 10 * i + j reads 0,10,1,11,2,12.
    for (size_t index = 0; index < count; index++) {
        // For a typed array "I4 3" is cut to "3" below. A word without a space, such as DISPATCH,
        // survives the cut whole, because npos + 1 wraps round to 0.
        std::string element = describeElement(vt, data + index * size);
        // The element's type is the array's: only the value is shown.
        if (vt != VT_VARIANT)
            element = element.substr(element.find(' ') + 1);
        text += (index == 0 ? " " : ",") + element;
    }
    return text;
}

std::string describe(const VARIANT& value)
{
    // Tested before the switch, since the array flag is combined with the element type and
    // VT_ARRAY | VT_I4 would match none of the cases.
    if ((value.vt & VT_ARRAY) != 0)
        return describeArray(value);
    switch (value.vt) {
    case VT_EMPTY: return "EMPTY";
    case VT_NULL: return "NULL";
    case VT_I2: return "I2 " + std::to_string(value.iVal);
    case VT_I4: return "I4 " + std::to_string(value.lVal);
    case VT_UI2: return "UI2 " + std::to_string(value.uiVal);
    case VT_R8: return "R8 " + numberText(value.dblVal);
    // VARIANT_BOOL stores true as -1, so the test is for non-zero and not for 1.
    case VT_BOOL: return std::string("BOOL ") + (value.boolVal ? "true" : "false");
    case VT_DATE: return "DATE " + numberText(value.date);
    // A null BSTR is by convention an empty string. Both print as "BSTR " with the space kept,
    // which is what the JScript read of an unset Cell expects below.
    case VT_BSTR: return "BSTR " + (value.bstrVal == nullptr ? std::string() : Utf8(CUnicodeString(value.bstrVal)));
    case VT_DISPATCH: return "DISPATCH";
    // Serves describeArray, which asks for the name of an element type through a value that has
    // nothing but its type.
    case VT_VARIANT: return "VARIANT";
    // An unlisted type is shown by number, so a surprise turns up in the mismatch message and is
    // not mistaken for a known type.
    default: return "vt " + std::to_string(value.vt);
    }
}

// What the host kept, each described.
std::vector<std::string> keptOf(const CValueCatcher& host)
{
    // As strings, a whole call's arguments compare in one EXPECT_EQ, and a mismatch prints both
    // lists in readable form.
    std::vector<std::string> described;
    for (const CComVariant& value : host.kept)
        described.push_back(describe(value));
    return described;
}

// Compiles and runs a procedure whose first parameter is `host`, untyped, with the other parameters and arguments.
std::string runProcedure(TDotNetLanguage language, const char* body, CValueCatcher& host,
    std::initializer_list<CScriptParam> more = {}, std::initializer_list<CComVariant> arguments = {},
    const char* import = nullptr)
{
    const CPtr<IDomain> domain = Service().CreateDomain(U("procedure"));
    const CPtr<ICompilerParams> params = Service().CreateCompilerParams(language);
    // The host goes in first, both here and in the values below, because arguments are matched to
    // parameters by position.
    params->AddScriptParam(ScriptParam("host", VT_DISPATCH));
    for (const CScriptParam& param : more)
        params->AddScriptParam(param);
    if (import != nullptr)
        params->AddImplicitIncludeNamespace(U(import));
    CArray<CCompilerError> errors;
    const CUnicodeString path = domain->CompileProcedure(U(body), params.Ptr(), errors);
    // The compiler's errors are returned in place of a run-time failure. A caller comparing with
    // "no exception" therefore fails with the diagnostics in view.
    if (path.IsEmpty())
        return Describe(errors);
    CArray<CComVariant> values;
    // The cast selects the VT_DISPATCH constructor. The VARIANT holds a reference to the caller's
    // object until this function returns.
    values.Add(CComVariant(static_cast<IDispatch*>(&host)));
    for (const CComVariant& value : arguments)
        values.Add(value);
    return FailureOf([&] { domain->LoadAssemblyNoLock(path, CUnicodeString(), CUnicodeString())->Execute(values); });
}

// 2024-02-29 06:30 as VT_DATE.
constexpr const char* LeapMorning = "DATE 45351.3";

// The scripts pass the same ten kinds of value as far as each language has them. VB's Dim
// square(1, 2) names upper bounds, so it too is 2 by 3. JScript's month 1 is February, and its
// last value is a double where the others send a short. The character 'x' arrives as its code, UI2
// 120. C# null, VB Nothing and JScript undefined become EMPTY, while DBNull and JScript null
// become NULL.
TEST(AutomationValues, EachLanguagesValuesArriveAsThePlatformSendsThem)
{
    const struct {
        const char* name;
        CScriptSource source;
        std::vector<std::string> expected;
    } cases[] = {
        { "C#",
            { DNL_CSharp, R"(
dynamic h = host;
var square = new double[2, 3];
for (int i = 0; i < 2; i++) for (int j = 0; j < 3; j++) square[i, j] = 10 * i + j;
h.Keep(new[] { 1, 2, 3 }, new[] { "a", "b" }, square, new object[] { 1, "a", 2.5 }, 'x',
    new System.DateTime(2024, 2, 29, 6, 30, 0), null, System.DBNull.Value, true, (short)-2);
)" },
            { "I4[0..2] 1,2,3", "BSTR[0..1] a,b", "R8[0..1,0..2] 0,10,1,11,2,12", "VARIANT[0..2] I4 1,BSTR a,R8 2.5",
                "UI2 120", LeapMorning, "EMPTY", "NULL", "BOOL true", "I2 -2" } },
        { "VB",
            { DNL_VisualBasic, R"(
Dim square(1, 2) As Double
For i = 0 To 1
    For j = 0 To 2
        square(i, j) = 10 * i + j
    Next
Next
host.Keep(New Integer() {1, 2, 3}, New String() {"a", "b"}, square, New Object() {1, "a", 2.5}, "x"c, _
    #2/29/2024 6:30:00 AM#, Nothing, System.DBNull.Value, True, CShort(-2))
)" },
            { "I4[0..2] 1,2,3", "BSTR[0..1] a,b", "R8[0..1,0..2] 0,10,1,11,2,12", "VARIANT[0..2] I4 1,BSTR a,R8 2.5",
                "UI2 120", LeapMorning, "EMPTY", "NULL", "BOOL true", "I2 -2" } },
        { "JScript",
            { DNL_JScript, R"(
var ints : int[] = [1, 2, 3];
var texts : String[] = ["a", "b"];
var square : double[,] = new double[2, 3];
for (var i = 0; i < 2; i++) for (var j = 0; j < 3; j++) square[i, j] = 10 * i + j;
var c : char = 'x';
host.Keep(ints, texts, square, [1, "a", 2.5, [true]], c, new Date(2024, 1, 29, 6, 30, 0), undefined, null, true, 2.5);
)" },
            { "I4[0..2] 1,2,3", "BSTR[0..1] a,b", "R8[0..1,0..2] 0,10,1,11,2,12",
                "VARIANT[0..3] I4 1,BSTR a,R8 2.5,VARIANT[0..0] BOOL true", "UI2 120", LeapMorning, "EMPTY", "NULL",
                "BOOL true", "R8 2.5" } },
    };
    for (const auto& item : cases) {
        // Declared before the domain so that it is destroyed after it, when the domain no longer
        // holds a wrapper for the host.
        CValueCatcher host;
        const CPtr<IDomain> domain = Service().CreateDomain(U("values"));
        // A script that failed may have kept nothing, and comparing its values would only hide the
        // real message, so the test stops here.
        ASSERT_EQ(RunScript(*domain, item.source, &host), "no exception") << item.name;
        EXPECT_EQ(keptOf(host), item.expected) << item.name;
    }
}


// An object value goes by PUTREF where the platform's late binder sends it so (VB, JScript), by PUT from C#; a
// property with arguments is read and written from C# and VB.
TEST(AutomationValues, PutsArriveAsEachLanguageSendsThem)
{
    const struct {
        const char* name;
        CScriptSource source;
        // One entry for each put in the order it arrived. JScript's script does not assign to
        // Cell, so its list is one shorter than the others.
        std::vector<std::string> puts;
        std::vector<std::string> kept;
    } cases[] = {
        { "C#", { DNL_CSharp, R"(
dynamic h = host;
h.Item = "text";
h.Item = new System.Text.StringBuilder();
h.Cell[1, 2] = "x";
h.Keep(h.Cell(1, 2), h.Cell[1, 2]);
)" }, { "put", "put", "put" }, { "BSTR x", "BSTR x" } },
        { "VB", { DNL_VisualBasic, R"(
host.Item = "text"
host.Item = New System.Text.StringBuilder()
host.Cell(1, 2) = "x"
host.Keep(host.Cell(1, 2))
)" }, { "put", "putref", "put" }, { "BSTR x" } },
        { "JScript", { DNL_JScript, R"(
host.Item = "text";
host.Item = {};
host.Keep(host.Cell(1, 2));
)" }, { "put", "putref" }, { "BSTR " } },
    };
    for (const auto& item : cases) {
        CValueCatcher host;
        const CPtr<IDomain> domain = Service().CreateDomain(U("puts"));
        ASSERT_EQ(RunScript(*domain, item.source, &host), "no exception") << item.name;
        EXPECT_EQ(host.puts, item.puts) << item.name;
        // The last value assigned to Item is an object in all three scripts. In C# and VB a put to
        // Cell follows it, and that must leave Item as it was.
        EXPECT_EQ(host.item.vt, VT_DISPATCH) << item.name;
        EXPECT_EQ(keptOf(host), item.kept) << item.name;
        // The host still refers to an object that lives in the script's domain. The domain is
        // destroyed before the host at the end of the pass, so the reference is dropped first.
        host.item.Clear();
    }
}


TEST(AutomationValues, AnAutomationParameterWithoutATypeNameIsLateBound)
{
    // C# is the telling row: host.Keep(1) has no cast to dynamic, and on a parameter of type
    // object it would not compile.
    const CScriptSource sources[] = {
        { DNL_CSharp, "host.Keep(1);", false, true },
        { DNL_VisualBasic, "host.Keep(1)", false, true },
        { DNL_JScript, "host.Keep(1);", false, true },
    };
    for (const CScriptSource& source : sources) {
        CValueCatcher host;
        const CPtr<IDomain> domain = Service().CreateDomain(U("untyped"));
        EXPECT_EQ(RunScript(*domain, source, &host), "no exception") << source.language;
        // The count shows that the call reached the host; a run without an exception would not
        // prove it.
        EXPECT_EQ(host.kept.size(), 1u) << source.language;
    }
}

// A 2-D VT_I4 array with bounds [1..2, -1..1] holding 10 * i + j at (i, j).
CComVariant boundedSquare()
{
    // A bound is the number of elements followed by the lowest index, so { 2, 1 } means 1..2 and {
    // 3, -1 } means -1..1. Neither starts at 0, which brings out code that assumes it does.
    SAFEARRAYBOUND bounds[] = { { 2, 1 }, { 3, -1 } };
    SAFEARRAY* array = SafeArrayCreate(VT_I4, 2, bounds);
    for (LONG i = 1; i <= 2; i++)
        for (LONG j = -1; j <= 1; j++) {
            LONG at[] = { j, i }; // right-most dimension first
            // The six cells get six different values: 9, 10, 11 for i = 1 and 19, 20, 21 for i =
            // 2. Reading the wrong cell therefore shows.
            int32_t value = 10 * i + j;
            SafeArrayPutElement(array, at, &value);
        }
    CComVariant value;
    // From here the VARIANT owns the array and destroys it when cleared, so nothing in this
    // function frees it.
    value.vt = VT_ARRAY | VT_I4;
    value.parray = array;
    return value;
}

TEST(AutomationValues, JScriptReadsTheHostsValuesAsItsOwn)
{
    CValueCatcher host;
    CComVariant null;
    null.vt = VT_NULL;
    CComVariant date;
    date.vt = VT_DATE;
    // 0.3125 of a day is 7.5 hours. %g prints this as 45351.3, just like half past six, so it is
    // the script's "7:30" text that checks the time.
    date.date = 45351.3125; // 2024-02-29 07:30
    // The script calls Give five times and takes these in order. It writes 5 into the first
    // square, so the VBArray checks get a second one, whose list still ends in 21.
    host.given = { CComVariant(), null, date, boundedSquare(), boundedSquare() };
    const CPtr<IDomain> domain = Service().CreateDomain(U("jscript values"));
    const CScriptSource source { DNL_JScript, R"(
var empty = host.Give(), nothing = host.Give(), varDate = host.Give(), square = host.Give();
var d = new Date(varDate);
host.Keep(typeof empty, empty === undefined, nothing === null, typeof nothing,
    d.getFullYear() + "-" + (d.getMonth() + 1) + "-" + d.getDate() + " " + d.getHours() + ":" + d.getMinutes(),
    d.getVarDate(), square[1, -1], square[2, 1]);
square[2, 1] = 5;
host.Keep(square[2, 1]);
var v = new VBArray(host.Give());
host.Keep(v.dimensions(), v.lbound() + ".." + v.ubound(), v.lbound(2) + ".." + v.ubound(2), v.getItem(2, -1), v.toArray().join(","));
try { v.getItem(3, 0); } catch (e) { host.Keep(e.message); }
)" };
    ASSERT_EQ(RunScript(*domain, source, &host), "no exception");
    // typeof null is "object" in JScript. Indices follow the host's bounds: square[1, -1] is 10 -
    // 1 = 9 and getItem(2, -1) is 20 - 1 = 19. Row 3 lies outside 1..2, which gives the subscript
    // message.
    EXPECT_EQ(keptOf(host), (std::vector<std::string> { "BSTR undefined", "BOOL true", "BOOL true", "BSTR object",
                           "BSTR 2024-2-29 7:30", "DATE 45351.3", "I4 9", "I4 21", "I4 5", "I4 2", "BSTR 1..2",
                           "BSTR -1..1", "I4 19", "BSTR 9,19,10,20,11,21", "BSTR Subscript out of range" }));
}


TEST(AutomationValues, ArraysThatNeverEndAreRefusedClearly)
{
    const struct {
        const char* name;
        CScriptSource source;
        // A part of the expected message. The JScript array that holds itself is reported as a
        // cycle, while the same shape in C# is stopped by the limit on depth.
        const char* failure;
    } cases[] = {
        { "JScript array holding itself", { DNL_JScript, "var a = [1]; a[1] = a; host.Keep(a);" }, "contains itself" },
        { "JScript arrays 10000 deep",
            { DNL_JScript, "var a = []; for (var i = 0; i < 10000; i++) a = [a]; host.Keep(a);" }, "nested more than 64" },
        { "C# array holding itself", { DNL_CSharp, "var a = new object[1]; a[0] = a; ((dynamic)host).Keep(a);" },
            "nested more than 64" },
        { "VB arrays 10000 deep",
            { DNL_VisualBasic, "Dim a As Object = New Object() {}\nFor i = 1 To 10000\n    a = New Object() {a}\nNext\nhost.Keep(a)" },
            "nested more than 64" },
    };
    for (const auto& item : cases) {
        CValueCatcher host;
        const CPtr<IDomain> domain = Service().CreateDomain(U("endless arrays"));
        const std::string failure = RunScript(*domain, item.source, &host);
        EXPECT_NE(failure.find(item.failure), std::string::npos) << item.name << ": " << failure;
        // The refusal has to come while the argument is being converted, before Keep is entered,
        // so the host must have received nothing at all.
        EXPECT_TRUE(host.kept.empty()) << item.name;
    }
}


// A failed call of a host object is a COMException; VB on this runtime numbers every one 5.
TEST(AutomationValues, VisualBasicSeesAFailedHostCallAsErrorFive)
{
    CValueCatcher host;
    // Cell(9, 9) fails while the argument is evaluated, so the first Keep is not called and Resume
    // Next goes on to the second. Exactly two values arrive: the error number 5 and the lower
    // bound 0. The imported namespace supplies Err and LBound.
    EXPECT_EQ(runProcedure(DNL_VisualBasic,
                  "On Error Resume Next\nhost.Keep(host.Cell(9, 9))\nhost.Keep(Err.Number, LBound(New Integer() {1}))", host, {},
                  {}, "Microsoft.VisualBasic"),
        "no exception");
    EXPECT_EQ(keptOf(host), (std::vector<std::string> { "I4 5", "I4 0" }));
}


TEST(AutomationValues, JScriptParametersReadEmptyAndNullAsItsOwn)
{
    CValueCatcher host;
    CComVariant null;
    null.vt = VT_NULL;
    // The names follow the arguments by position: empty receives the VT_EMPTY value and must read
    // as undefined, and nothing receives VT_NULL and must read as null.
    EXPECT_EQ(runProcedure(DNL_JScript, "host.Keep(empty === undefined, typeof empty, nothing === null, typeof nothing);", host,
                  { ScriptParam("empty", VT_VARIANT), ScriptParam("nothing", VT_VARIANT) }, { CComVariant(), null }),
        "no exception");
    EXPECT_EQ(keptOf(host), (std::vector<std::string> { "BOOL true", "BSTR undefined", "BOOL true", "BSTR object" }));
}

} // namespace
} // namespace AmbrelTests

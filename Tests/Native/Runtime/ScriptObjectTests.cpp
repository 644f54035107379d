// Script objects handed to the host: a C# or VB class instance, a delegate or lambda, a JScript object or function,
// each called by the host through the IDispatch it received.
#include <gtest/gtest.h>

#include "ScriptHosting.h"
#include "TestValueCatcher.h"

namespace AmbrelTests {
namespace {

// Each script keeps a Sink (Count, Name, Add, Fail) and then a function doubling its argument.
const CScriptSource CSharpSinks { DNL_CSharp, R"(
public class Sink
{
    public int Count = 7;
    public string Name { get; set; } = "s";
    public int Add(int a, int b) => a + b;
    public void Fail() => throw new System.InvalidOperationException("boom");
}
public class Main
{
    public static void Execute(object host)
    {
        dynamic h = host;
        h.Keep(new Sink());
        System.Func<int, int> twice = x => 2 * x;
        h.Keep(twice);
    }
}
)", true };

// Keeps the same two things in the same order as the C# source, because the test takes kept[0] for
// the sink and kept[1] for the function. Members and values match too, so that one table of
// expected results serves the languages.
const CScriptSource VisualBasicSinks { DNL_VisualBasic, R"(
Public Class Sink
    Public Count As Integer = 7
    Public Property Name As String = "s"
    Public Function Add(a As Integer, b As Integer) As Integer
        Return a + b
    End Function
    Public Sub Fail()
        Throw New System.InvalidOperationException("boom")
    End Sub
End Class
Public Class Main
    Public Shared Sub Execute(host As Object)
        host.Keep(New Sink())
        Dim twice As System.Func(Of Integer, Integer) = Function(x) 2 * x
        host.Keep(twice)
    End Sub
End Class
)", true };

// A procedure's body, not a whole source: host is the parameter that LoadScript declares. The sink
// is an object literal, so its Add and Fail are functions held in properties.
const CScriptSource JScriptSinks { DNL_JScript,
    "host.Keep({ Count: 7, Name: \"s\", Add: function (a, b) { return a + b; }, Fail: function () { throw new Error(\"boom\"); } });\n"
    "host.Keep(function (x) { return 2 * x; });\n" };

// Gives the text of a string variant, or its type number for anything else, so that a wrong type
// shows up in the failed comparison.
std::string textOf(const CComVariant& value)
{
    if (value.vt != VT_BSTR)
        return "vt " + std::to_string(value.vt);
    // A BSTR carries its length and may be null for an empty string, in which case SysStringLen
    // gives 0 and no character is read.
    const std::u16string text(value.bstrVal, SysStringLen(value.bstrVal));
    return Utf8(CUnicodeString(text.c_str()));
}

// What a call returned, as one line: "hr 0x..", "i4 5", "bstr s", "exception boom".
std::string outcomeOf(const CHostCall& call)
{
    // DISP_E_EXCEPTION is itself a failing code, so it has to be tested before FAILED, which would
    // otherwise report it as a bare number without the script's message.
    if (call.hr == DISP_E_EXCEPTION)
        return "exception " + Utf8(CUnicodeString(call.description.c_str()));
    if (FAILED(call.hr)) {
        // The longest text is "hr 0x" and eight digits, 13 characters and the terminator.
        char code[16];
        snprintf(code, sizeof code, "hr 0x%08X", static_cast<unsigned>(call.hr));
        return code;
    }
    switch (call.result.vt) {
    // A property put has no result, so a successful one ends here.
    case VT_EMPTY: return "empty";
    case VT_I4: return "i4 " + std::to_string(call.result.lVal);
    // std::to_string writes six decimals, so 42 as a double would read "r8 42.000000" and not pass
    // for "i4 42".
    case VT_R8: return "r8 " + std::to_string(call.result.dblVal);
    case VT_BSTR: return "bstr " + textOf(call.result);
    default: return "vt " + std::to_string(call.result.vt);
    }
}

// Both flags together are what a late-bound caller sends when its syntax, such as Add(2, 3), fits
// a method as well as a property with arguments.
constexpr WORD MethodOrGet = DISPATCH_METHOD | DISPATCH_PROPERTYGET;

TEST(ScriptObjects, EachKindAnswersTheHostInItsLanguage)
{
    const struct {
        const char* name;
        const CScriptSource& source;
        const char* foldedAdd; // what "add" gives: VB and C# find members case-insensitively, JScript does not
    } languages[] = {
        { "C#", CSharpSinks, "i4 5" },
        { "VB", VisualBasicSinks, "i4 5" },
        { "JScript", JScriptSinks, "hr 0x80020006" },
    };
    for (const auto& language : languages) {
        // Declared before the domain and therefore destroyed after it, so the object the script
        // was given outlives the domain that used it.
        CValueCatcher host;
        CPtr<IDomain> domain = Service().CreateDomain(U("script objects"));
        ASSERT_EQ(RunScript(*domain, language.source, &host), "no exception") << language.name;
        ASSERT_EQ(host.kept.size(), 2u) << language.name;
        ASSERT_EQ(host.kept[0].vt, VT_DISPATCH) << language.name;
        ASSERT_EQ(host.kept[1].vt, VT_DISPATCH) << language.name;
        IDispatch* sink = host.kept[0].pdispVal;
        IDispatch* twice = host.kept[1].pdispVal;

        // The calls are made while this table is being built, from top to bottom, as a braced list
        // guarantees. "Name again" therefore reads the value that "Name = t" has just put; moving
        // either entry changes the result.
        const struct {
            const char* what;
            CHostCall call;
            std::string expected;
        } calls[] = {
            { "Add(2, 3)", CallMember(sink, u"Add", MethodOrGet, { CComVariant(2), CComVariant(3) }), "i4 5" },
            { "add(2, 3)", CallMember(sink, u"add", MethodOrGet, { CComVariant(2), CComVariant(3) }), language.foldedAdd },
            { "Count", CallMember(sink, u"Count", DISPATCH_PROPERTYGET), "i4 7" },
            { "Name", CallMember(sink, u"Name", DISPATCH_PROPERTYGET), "bstr s" },
            { "Name = t", CallMember(sink, u"Name", DISPATCH_PROPERTYPUT, { CComVariant(u"t") }), "empty" },
            { "Name again", CallMember(sink, u"Name", DISPATCH_PROPERTYGET), "bstr t" },
            { "Fail()", CallMember(sink, u"Fail", DISPATCH_METHOD), "exception boom" },
            { "NoSuch", CallMember(sink, u"NoSuch", DISPATCH_METHOD), "hr 0x80020006" },
            { "twice(21)", CallMember(twice, u"", DISPATCH_METHOD, { CComVariant(21) }), "i4 42" },
        };
        for (const auto& item : calls)
            EXPECT_EQ(outcomeOf(item.call), item.expected) << language.name << " " << item.what;

        // Fail is called again because outcomeOf shows only the description, and a host also needs
        // the error's scode and source.
        const CHostCall failed = CallMember(sink, u"Fail", DISPATCH_METHOD);
        EXPECT_EQ(failed.scode != 0, true) << language.name;
        EXPECT_FALSE(failed.source.empty()) << language.name;

        // The host holds one reference on each; the last Release ends the wrapper, whose domain can then go.
        for (CComVariant& kept : host.kept) {
            EXPECT_EQ(kept.pdispVal->AddRef(), 2u) << language.name;
            EXPECT_EQ(kept.pdispVal->Release(), 1u) << language.name;
            EXPECT_EQ(kept.pdispVal->Release(), 0u) << language.name;
            // The variant's reference is already released, so it is emptied to keep its destructor
            // from releasing the object a second time.
            kept.vt = VT_EMPTY;
        }
        // The domain goes first, since the script's side may hold the host object until then;
        // afterwards no reference to it may be left.
        domain = nullptr;
        EXPECT_EQ(host.References(), 0u) << language.name;
    }
}

} // namespace
} // namespace AmbrelTests

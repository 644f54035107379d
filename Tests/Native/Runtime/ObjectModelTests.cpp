/*
 * Runs short C#, Visual Basic and JScript procedures against automation objects of the test and
 * checks what the scripts received and what they left behind. RunProcedure does the whole run and
 * reports it as one string: "no exception", the failure text, or the compile errors. The tests
 * compare that string first, then the output recorded by the objects, and in the larger tables
 * also the calls and reference counts. The objects are created before the run and inspected after
 * it, when RunProcedure's domain pointer is gone, so a reference still held shows up as a wrong
 * count.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "TestAutomationObject.h"
#include "TestEnvironment.h"
#include "TestObjectModel.h"

namespace AmbrelTests {
namespace {

const CUnicodeString none;

// The output must match completely and in order, while calls lists only entries that must occur
// somewhere. Several cases share a name, so the trace adds the language.
struct CScriptCase {
    const char* name;
    TDotNetLanguage language;
    const char* body;
    std::vector<std::u16string> output;
    // Calls the host must have seen; any other write fails the case.
    std::vector<std::string> calls;
};

// Runs a procedure with one automation parameter in a domain of its own and releases the domain.
std::string RunProcedure(TDotNetLanguage language, const char* body, const CScriptParam& param, IDispatch* object,
    bool withContracts = false)
{
    // Declared first and so destroyed last, after the arguments have dropped their references. The
    // returned text is complete before any of this is torn down.
    const CPtr<IDomain> domain = Service().CreateDomain(U("object model"));
    const CPtr<ICompilerParams> params = Service().CreateCompilerParams(language);
    params->AddScriptParam(param);
    // The contracts are needed twice: as a reference, so that the compiler knows the Host types,
    // and loaded in the domain for the run.
    if (withContracts) {
        params->AddReferencedAssembly(Fixture("HostContracts", "HostContracts.dll"), U("HostContracts.dll"));
        domain->LoadAssemblyNoLock(Fixture("HostContracts", "HostContracts.dll"), none, none);
    }
    CArray<CCompilerError> errors;
    const CUnicodeString path = domain->CompileProcedure(U(body), params.Ptr(), errors);
    // The prefix makes the result differ from "no exception", so the caller's comparison fails and
    // prints the compiler's errors.
    if (path.IsEmpty())
        return "compile: " + Describe(errors);
    CArray<CComVariant> arguments;
    // The variant takes a reference of its own and gives it back when the array is destroyed,
    // before the caller counts.
    arguments.Add(CComVariant(object));
    return FailureOf([&] { domain->LoadAssemblyNoLock(path, none, none)->Execute(arguments); });
}

// Picks out property writes. The leading space ties the match to the kind that follows the member
// name, so "App.Log method|get (I4)" is left out and a member name containing "put" does not
// count.
std::string Writes(const std::vector<std::string>& calls)
{
    std::string writes;
    for (const std::string& call : calls)
        if (call.find(" put") != std::string::npos)
            writes += call + "\n";
    return writes;
}

// The same tasks in each language, with the calls each binder makes for them. VB and JScript send
// app.Documents(2) as App.Documents with an I4 argument, but docs(1) on a stored collection as
// Documents.Item. In the Enumerator case item() past the end is undefined, which logs "true", and
// moveFirst starts over at "first". The output "-0" shows that the value was not passed as an
// integer, which has no negative zero.
TEST(ObjectModel, ScriptsUseTheHostsObjectsAsTheyAreDeclared)
{
    const CScriptCase cases[] = {
        { "member access argument", DNL_CSharp, "dynamic a = app;\r\na.Log(a.Documents.Count);\r\na.Log(a.Name);",
            { u"2", u"App" }, { "App.Log method|get (I4)", "App.Log method|get (BSTR)" } },
        { "member access argument", DNL_VisualBasic, "app.Log(app.Documents.Count)\r\napp.Log(app.Name)",
            { u"2", u"App" }, { "App.Log method|get (I4)", "App.Log method|get (BSTR)" } },
        { "member access argument", DNL_JScript, "app.Log(app.Documents.Count);\r\napp.Log(app.Name);",
            { u"2", u"App" }, { "App.Log method|get (I4)", "App.Log method|get (BSTR)" } },
        { "call argument", DNL_VisualBasic, "app.Log(app.Documents(1).Print(3))\r\nDim d = app.Documents(2)\r\napp.Log(d.Print(2))",
            { u"first x3", u"second x2" }, { "Document.Print method|get (I4)" } },
        { "enumeration", DNL_CSharp, "dynamic a = app;\r\nforeach (dynamic d in a.Documents) a.Log(d.Title);",
            { u"first", u"second" }, { "Documents._NewEnum method|get ()" } },
        { "enumeration", DNL_VisualBasic, "For Each d As Object In app.Documents\r\napp.Log(d.Title)\r\nNext",
            { u"first", u"second" }, { "Documents._NewEnum method|get ()" } },
        { "enumeration", DNL_JScript, "for (var d in app.Documents) app.Log(d.Title);",
            { u"first", u"second" }, { "Documents._NewEnum method|get ()" } },
        { "explicit _NewEnum", DNL_CSharp, "dynamic a = app;\r\nvar e = a.Documents._NewEnum();\r\nwhile (e.MoveNext()) a.Log(e.Current.Title);",
            { u"first", u"second" }, { "Documents._NewEnum method|get ()" } },
        { "explicit _NewEnum", DNL_VisualBasic, "Dim e = app.Documents._NewEnum()\r\nWhile e.MoveNext()\r\napp.Log(e.Current.Title)\r\nEnd While",
            { u"first", u"second" }, { "Documents._NewEnum method|get ()" } },
        { "Enumerator", DNL_JScript,
            "for (var e = new Enumerator(app.Documents); !e.atEnd(); e.moveNext()) app.Log(e.item().Title);\r\n"
            "app.Log(e.item() === undefined);\r\ne.moveFirst();\r\napp.Log(e.item().Title);",
            { u"first", u"second", u"true", u"first" }, { "Documents._NewEnum method|get ()" } },
        { "enumeration left early", DNL_CSharp, "dynamic a = app;\r\nforeach (dynamic d in a.Documents) { a.Log(d.Title); break; }",
            { u"first" }, {} },
        { "enumeration left early", DNL_VisualBasic, "For Each d As Object In app.Documents\r\napp.Log(d.Title)\r\nExit For\r\nNext",
            { u"first" }, {} },
        { "enumeration left early", DNL_JScript, "for (var d in app.Documents) { app.Log(d.Title); break; }",
            { u"first" }, {} },
        { "default member", DNL_CSharp, "dynamic a = app;\r\na.Log(a.Documents[2].Title);\r\na.Log(a.Documents.Item(1).Title);",
            { u"second", u"first" }, { "Documents.Item method|get (I4)" } },
        { "default member", DNL_VisualBasic, "app.Log(app.Documents(2).Title)\r\nDim docs = app.Documents\r\napp.Log(docs(1).Title)",
            { u"second", u"first" }, { "App.Documents method|get (I4)", "App.Documents get ()", "Documents.Item method|get (I4)" } },
        { "default member", DNL_JScript, "app.Log(app.Documents(2).Title);\r\nvar docs = app.Documents;\r\napp.Log(docs(1).Title);\r\napp.Log(docs.Item(2).Title);",
            { u"second", u"first", u"second" }, { "App.Documents method|get (I4)", "Documents.Item method|get (I4)" } },
        { "ref and out arguments", DNL_CSharp, "dynamic a = app;\r\ndynamic d = a.Documents[1];\r\nstring t;\r\nd.TryGetTitle(out t);\r\na.Log(t);\r\nint n = 3;\r\na.Log(d.Print(ref n));\r\na.Log(n);",
            { u"first", u"first x3", u"3" }, { "Document.TryGetTitle method|get (BYREF|VARIANT)", "Document.Print method|get (BYREF|VARIANT)" } },
        { "variable argument", DNL_VisualBasic, "Dim t As String = \"\"\r\napp.Documents(1).TryGetTitle(t)\r\napp.Log(t)\r\nDim n As Integer = 3\r\napp.Log(app.Documents(2).Print(n))\r\napp.Log(n)",
            { u"first", u"second x3", u"3" }, { "Document.TryGetTitle method|get (BYREF|VARIANT)", "Document.Print method|get (BYREF|VARIANT)" } },
        { "numbers", DNL_JScript, "app.Log(7);\r\napp.Log(1.5);\r\napp.Log(-0);",
            { u"7", u"1.5", u"-0" }, { "App.Log method|get (I4)", "App.Log method|get (R8)" } },
        { "error number", DNL_JScript, "try { app.Fail(); } catch (e) { app.Log(e.number); app.Log(e.message); }",
            { u"-2147467259", u"Boom" }, {} },
    };
    for (const CScriptCase& script : cases) {
        SCOPED_TRACE(std::string(script.name) + " in language " + std::to_string(script.language));
        // A new model for each case, so output, calls and counts start afresh.
        CObjectModel model;
        // Typed as System.Object, the parameter tells the compiler nothing about the members, so
        // they are resolved during the run.
        EXPECT_EQ(RunProcedure(script.language, script.body, ScriptParam("app", VT_DISPATCH, "System", "Object"), &model.application),
            "no exception");
        EXPECT_EQ(model.output, script.output);
        // Joined only to show the full record when an expectation fails.
        std::string calls;
        for (const std::string& call : model.calls)
            calls += call + "\n";
        for (const std::string& expected : script.calls)
            EXPECT_NE(std::find(model.calls.begin(), model.calls.end(), expected), model.calls.end()) << expected << " in\n" << calls;
        // No script here assigns a property, so any put would be a read or method call sent the
        // wrong way.
        EXPECT_EQ(Writes(model.calls), "") << calls;
        EXPECT_EQ(model.application.References(), 0u);
        EXPECT_EQ(model.documents.References(), 0u);
        EXPECT_EQ(model.first.References(), 0u);
        EXPECT_EQ(model.second.References(), 0u);
        // Counts enumerators still alive. This matters most in the cases that leave the loop
        // early, where the end of the collection is never reached.
        EXPECT_EQ(model.liveEnumerators.load(), 0);
    }
}

// With typed interfaces the loop variable is a Host.IDocument and the collection is found through
// its declared type.
TEST(ObjectModel, TypedCollectionsEnumerateThroughNewEnum)
{
    const struct {
        const char* name;
        TDotNetLanguage language;
        const char* body;
        const char* type;
        // When set, the collection itself is the parameter and the script has no application to
        // log to. It joins the titles and throws unless they read "firstsecond", so "no exception"
        // is the check and the output is not compared.
        bool givesDocuments;
    } cases[] = {
        { "IEnumerable", DNL_CSharp, "foreach (Host.IDocument d in app.Documents) app.Log(d.Title);", "IApplication", false },
        { "IEnumerable", DNL_VisualBasic, "For Each d As Host.IDocument In app.Documents\r\napp.Log(d.Title)\r\nNext", "IApplication", false },
        { "DISPID_NEWENUM", DNL_CSharp,
            "string t = \"\";\r\nforeach (Host.IDocument d in app) t += d.Title;\r\nif (t != \"firstsecond\") throw new System.Exception(t);",
            "IDocumentList", true },
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(std::string(item.name) + " in language " + std::to_string(item.language));
        CObjectModel model;
        // The cast gives both arms of the conditional a common type; pointers to two different
        // classes would not convert to each other.
        IDispatch* given = item.givesDocuments ? static_cast<IDispatch*>(&model.documents) : &model.application;
        EXPECT_EQ(RunProcedure(item.language, item.body, ScriptParam("app", VT_DISPATCH, "Host", item.type), given, true), "no exception");
        if (!item.givesDocuments)
            EXPECT_EQ(model.output, (std::vector<std::u16string> { u"first", u"second" }));
        EXPECT_EQ(model.liveEnumerators.load(), 0);
        EXPECT_EQ(model.documents.References(), 0u);
    }
}

// Assigning the typed parameter to a dynamic, an Object or a JScript var is what makes the
// following calls late bound. Called on counter directly, Greet would be checked by the C#
// compiler against the interface.
TEST(ObjectModel, TypedHostObjectsAlsoAnswerLateBoundCallsByName)
{
    // Greet is not a member of the interface the parameter is typed with.
    const struct {
        TDotNetLanguage language;
        const char* body;
        const char16_t* expected;
    } cases[] = {
        { DNL_CSharp, "dynamic late = counter;\r\nlate.Log(late.Greet(\"cs\"));", u"Hello, cs" },
        { DNL_VisualBasic, "Dim o As Object = counter\r\no.Log(o.Greet(\"vb\"))", u"Hello, vb" },
        { DNL_JScript, "var o = counter;\r\no.Log(o.Greet(\"js\"));", u"Hello, js" },
    };
    for (const auto& script : cases) {
        SCOPED_TRACE(script.language);
        CTestAutomationObject host;
        EXPECT_EQ(RunProcedure(script.language, script.body, ScriptParam("counter", VT_DISPATCH, "Host", "ICounter"), &host, true),
            "no exception");
        EXPECT_EQ(host.log, (std::vector<std::u16string> { script.expected }));
        // One reference has to remain on this object after the run, where the objects of
        // CObjectModel must be back at zero.
        EXPECT_EQ(host.References(), 1u);
    }
}

} // namespace
} // namespace AmbrelTests

/*
 * Compiles JScript in a domain, runs it against a native automation object and judges the outcome
 * by what the script left in that object. Most tests go through run, which compiles the body,
 * loads the resulting assembly and executes it with the host as first argument; tests of
 * diagnostics stop after compile and read the error list. A whole source skips the procedure
 * wrapper and is entered through a static object instead. Host and domain belong to the fixture,
 * so tests share neither.
 */
#include <functional>

#include <gtest/gtest.h>

#include "TestAutomationObject.h"
#include "TestEnvironment.h"

namespace AmbrelTests {
namespace {

const CUnicodeString none;

// The host is declared before the domain, so it is destroyed after it and outlives the domain's
// use of it.
struct JScript : testing::Test {
    CTestAutomationObject host;
    CPtr<IDomain> domain = Service().CreateDomain(U("jscript"));

    // Returns the path of the compiled assembly, or an empty one with the reasons in errors.
    // Parameters are declared in the order given, which the arguments of Execute have to follow.
    CUnicodeString compile(const char* body, std::initializer_list<CScriptParam> params, CArray<CCompilerError>& errors,
        bool withContracts = false)
    {
        CPtr<ICompilerParams> compilerParams = Service().CreateCompilerParams(DNL_JScript);
        for (const CScriptParam& param : params)
            compilerParams->AddScriptParam(param);
        // The contracts are needed twice: as a reference for the compiler, and loaded in the
        // domain where the procedure will run.
        if (withContracts) {
            compilerParams->AddReferencedAssembly(Fixture("HostContracts", "HostContracts.dll"), U("HostContracts.dll"));
            domain->LoadAssemblyNoLock(Fixture("HostContracts", "HostContracts.dll"), none, none);
        }
        return domain->CompileProcedure(U(body), compilerParams.Ptr(), errors);
    }

    // A failed ASSERT leaves only this method, so the calling test goes on to its own expectations
    // and may report further failures that follow from the first.
    void run(const char* body, std::initializer_list<CScriptParam> params, const CArray<CComVariant>& arguments,
        bool withContracts = false)
    {
        CArray<CCompilerError> errors;
        const CUnicodeString path = compile(body, params, errors, withContracts);
        ASSERT_FALSE(path.IsEmpty()) << Describe(errors);
        try {
            domain->LoadAssemblyNoLock(path, none, none)->Execute(arguments);
        } catch (Kovra::CException* exception) {
            ADD_FAILURE() << TakeMessage(exception);
        }
    }

    // The host comes first here, so a procedure run with these arguments must declare its host
    // parameter first, whatever its name.
    CArray<CComVariant> hostArguments(std::initializer_list<CComVariant> more = {})
    {
        CArray<CComVariant> arguments;
        arguments.Add(CComVariant(static_cast<IDispatch*>(&host)));
        for (const CComVariant& value : more)
            arguments.Add(value);
        return arguments;
    }
};

TEST_F(JScript, ProcedureWithLateBoundHostAndAStringParameter)
{
    run("host.Name = text + \"!\";\r\nhost.Value = host.Add(40, 2);\r\nhost.Log(host.Concat(\"a\", \"b\"));",
        { ScriptParam("host", VT_DISPATCH, "System", "Object"), ScriptParam("text", VT_BSTR) },
        hostArguments({ CComVariant(u"hello") }));
    EXPECT_EQ(host.name, u"hello!");
    EXPECT_EQ(host.value, 42);
    EXPECT_EQ(host.log, (std::vector<std::u16string> { u"ab" }));
}

TEST_F(JScript, AStringBuiltInALoopReachesTheHostWhole)
{
    // The loop appends the digits 0 to 9 over and over, 30000 characters in total. The last ten
    // come from i = 29990 to 29999, so substring(29990) is "0123456789".
    run("var s = \"\";\r\nfor (var i = 0; i < 30000; i++)\r\n    s += i % 10;\r\nhost.Name = s;\r\nhost.Log(s.substring(29990) + \"|\" + s.length);",
        { ScriptParam("host", VT_DISPATCH, "System", "Object") }, hostArguments());
    std::u16string expected;
    for (int i = 0; i < 30000; ++i)
        expected += static_cast<char16_t>(u'0' + i % 10);
    EXPECT_EQ(host.name, expected);
    EXPECT_EQ(host.log, (std::vector<std::u16string> { u"0123456789|30000" }));
}

TEST_F(JScript, TypedInterfaceParameter)
{
    host.value = 1;
    // The same native object is passed as before, but the parameter is declared as Host.ICounter,
    // which is why the contracts are asked for. Starting from 1, Add(1, 2) leaves 3.
    run("counter.Value = counter.Add(counter.Value, 2);\r\ncounter.Name = \"typed js\";",
        { ScriptParam("counter", VT_DISPATCH, "Host", "ICounter") }, hostArguments(), true);
    EXPECT_EQ(host.value, 3);
    EXPECT_EQ(host.name, u"typed js");
}

TEST_F(JScript, ImportsReachDotNetTypes)
{
    run("import System.Text;\r\nvar sb = new StringBuilder();\r\nsb.Append(\"x\").Append(1 + 1);\r\nhost.Log(sb.ToString());",
        { ScriptParam("host", VT_DISPATCH, "System", "Object") }, hostArguments());
    EXPECT_EQ(host.log, (std::vector<std::u16string> { u"x2" }));
}

TEST_F(JScript, StaticObjectsOfAWholeSource)
{
    // The source declares its own package and class, so it goes to CompileAssembly and not to
    // CompileProcedure.
    const CUnicodeString source = U("package Scripts {\r\n"
                                    "  class Settings {\r\n"
                                    "    public static function Initialize(host : Object) { host.Log(\"js settings\"); }\r\n"
                                    "  }\r\n"
                                    "}\r\n");
    CArray<CCompilerError> errors;
    const CUnicodeString path = domain->CompileAssembly(source, Service().CreateCompilerParams(DNL_JScript).Ptr(), errors);
    ASSERT_FALSE(path.IsEmpty()) << Describe(errors);
    const CPtr<IAssembly> assembly = domain->LoadAssemblyNoLock(path, none, none);
    EXPECT_TRUE(assembly->InitializeStaticObject(U("Settings"), &host));
    // An unknown class is answered with false, not with an exception. The single log entry below
    // shows that Initialize ran just once.
    EXPECT_FALSE(assembly->InitializeStaticObject(U("Nobody"), &host));
    EXPECT_EQ(host.log, (std::vector<std::u16string> { u"js settings" }));
}

TEST_F(JScript, ScriptExceptionsShowTheValue)
{
    CArray<CCompilerError> errors;
    // The thrown value is a plain string, not an Error object; its text must still reach the
    // native exception.
    const CUnicodeString path = compile("\r\nthrow \"boom \" + 42;", {}, errors);
    ASSERT_FALSE(path.IsEmpty()) << Describe(errors);
    try {
        domain->LoadAssemblyNoLock(path, none, none)->Execute(CArray<CComVariant>());
        ADD_FAILURE() << "no exception";
    } catch (CDotNetException* exception) {
        const std::string text = TakeMessage(exception);
        EXPECT_NE(text.find("boom 42"), std::string::npos) << text;
    }
}

TEST_F(JScript, DiagnosticsLandOnTheHostsLines)
{
    const struct {
        const char* name;
        const char* text;
        int line;
        int column;
    } cases[] = {
        { "first line", "var x = undefinedName;", 1, 9 },
        { "third line fifth column", "var a = 1;\r\nvar b = a;\r\n    undefinedName = 3;", 3, 5 },
        { "after blank and comment lines", "\r\n// note\r\n\r\n    undefinedName = 3;", 4, 5 },
        { "after a block comment opened on line 1", "/* a\r\nb */ undefinedName = 3;", 2, 6 },
        { "error in an import at its own line", "import System.Text;\r\nimport No.Such.Space;\r\nvar b = 1;", 2, 8 },
    };
    for (const auto& item : cases) {
        CArray<CCompilerError> errors;
        EXPECT_TRUE(compile(item.text, {}, errors).IsEmpty()) << item.name;
        ASSERT_FALSE(errors.IsEmpty()) << item.name;
        // Only the first diagnostic is compared, so others may follow it.
        EXPECT_EQ(errors[0].line, item.line) << item.name << "\n" << Describe(errors);
        EXPECT_EQ(errors[0].column, item.column) << item.name << "\n" << Describe(errors);
        EXPECT_FALSE(errors[0].isWarning) << item.name;
    }
}

TEST_F(JScript, WrapperErrorsReadLineOneColumnOne)
{
    CArray<CCompilerError> errors;
    // The body is valid, but no referenced assembly provides Lib.IDoc, so the error arises in the
    // code generated for the parameter. It has no place in the host's text and reads 1,1.
    EXPECT_TRUE(compile("\r\nvar x = 1;", { ScriptParam("doc", VT_DISPATCH, "Lib", "IDoc") }, errors).IsEmpty());
    ASSERT_FALSE(errors.IsEmpty());
    EXPECT_EQ(errors[0].line, 1) << Describe(errors);
    EXPECT_EQ(errors[0].column, 1) << Describe(errors);
    EXPECT_NE(Utf8(errors[0].message).find("Lib.IDoc"), std::string::npos) << Describe(errors);
}

} // namespace
} // namespace AmbrelTests

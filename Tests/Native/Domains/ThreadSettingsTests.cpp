// A script leaves the host's thread as it found it: culture, UI culture and principal.
#include <thread>

#include <gtest/gtest.h>

#include "Runtime/DotNetRuntime.h"
#include "Runtime/ManagedConversion.h"
#include "TestAutomationObject.h"
#include "TestEnvironment.h"

namespace AmbrelTests {
namespace {

// Runs scripts that change the culture, UI culture or principal of their thread, and checks that
// nothing of it is left when the call returns. The changing script is compiled and loaded in one
// domain; a checking script, compiled once in another domain, runs after it on the same thread.
// Both the native reading of the cultures and the checking script must find the values from before
// the call. Reading and checking have to stay on the script's thread, because these settings
// belong to a thread.
const CUnicodeString none;

// A failed compilation gives an empty path. The errors are reported here without ending the test,
// since a fatal assertion cannot be used in a function that returns a value; the caller tests the
// returned pointer and stops there.
CPtr<IAssembly> compiled(IDomain& domain, TDotNetLanguage language, const char* text, bool isProcedure)
{
    CArray<CCompilerError> errors;
    const CPtr<ICompilerParams> params = Service().CreateCompilerParams(language);
    const CUnicodeString path = isProcedure ? domain.CompileProcedure(U(text), params.Ptr(), errors)
                                            : domain.CompileAssembly(U(text), params.Ptr(), errors);
    EXPECT_FALSE(path.IsEmpty()) << Describe(errors);
    return path.IsEmpty() ? CPtr<IAssembly>() : domain.LoadAssemblyNoLock(path, none, none);
}

// Reads the cultures of the calling thread, so it must run on the thread under test. The result
// looks like "en-US en-US", culture first.
std::string threadCultures()
{
    CUnicodeString culture;
    CUnicodeString uiCulture;
    CallManaged(ManagedApi().getThreadCultures, &culture, &uiCulture);
    return Utf8(culture) + " " + Utf8(uiCulture);
}

TEST(ThreadSettings, WhatAScriptSetsOnTheThreadEndsWithItsCall)
{
    CTestAutomationObject host;
    const CPtr<IDomain> changing = Service().CreateDomain(U("changes the thread"));
    const CPtr<IDomain> later = Service().CreateDomain(U("runs later"));
    const struct {
        const char* name;
        TDotNetLanguage language;
        const char* text;
        bool isProcedure;
    } cases[] = {
        { "C# Execute", DNL_CSharp,
            "System.Globalization.CultureInfo.CurrentCulture = new System.Globalization.CultureInfo(\"fr-FR\");\r\n"
            "System.Globalization.CultureInfo.CurrentUICulture = new System.Globalization.CultureInfo(\"de-DE\");\r\n"
            "System.Threading.Thread.CurrentPrincipal = new System.Security.Principal.GenericPrincipal(\r\n"
            "    new System.Security.Principal.GenericIdentity(\"script\"), null);",
            true },
        { "VB.NET Execute", DNL_VisualBasic,
            "System.Globalization.CultureInfo.CurrentCulture = New System.Globalization.CultureInfo(\"fr-FR\")\r\n"
            "System.Threading.Thread.CurrentPrincipal = New System.Security.Principal.GenericPrincipal(\r\n"
            "    New System.Security.Principal.GenericIdentity(\"script\"), Nothing)",
            true },
        { "JScript Execute", DNL_JScript,
            "System.Globalization.CultureInfo.CurrentUICulture = new System.Globalization.CultureInfo(\"fr-FR\");", true },
        { "C# static object", DNL_CSharp,
            "public static class Settings {\r\n"
            "    public static void Initialize(object host) {\r\n"
            "        System.Globalization.CultureInfo.CurrentCulture = new System.Globalization.CultureInfo(\"fr-FR\");\r\n"
            "    }\r\n"
            "}\r\n",
            false },
    };
    // Under fr-FR the number would get a decimal comma, so the text differs even where only
    // formatting picked up the script's culture. The principal is tested here alone, as
    // threadCultures does not read it.
    const CPtr<IAssembly> check = compiled(*later, DNL_CSharp,
        "var seen = System.Globalization.CultureInfo.CurrentCulture.Name + \" \"\r\n"
        "    + System.Globalization.CultureInfo.CurrentUICulture.Name + \" \" + (0.7055475).ToString() + \" \"\r\n"
        "    + (System.Threading.Thread.CurrentPrincipal == null ? \"none\" : \"principal\");\r\n"
        "if (seen != \"en-US en-US 0.7055475 none\") throw new System.InvalidOperationException(seen);",
        true);
    ASSERT_TRUE(check);
    for (const auto& item : cases) {
        const CPtr<IAssembly> script = compiled(*changing, item.language, item.text, item.isProcedure);
        ASSERT_TRUE(script) << item.name;
        std::string ran;
        std::string after;
        std::string checked;
        // A new thread for each case starts without what an earlier case may have left. The
        // strings are captured by reference and read only after the join.
        std::thread([&] {
            const CUnicodeString english = U("en-US");
            CallManaged(ManagedApi().setThreadCulture, english.Ptr(), english.Length());
            ran = FailureOf([&] {
                if (item.isProcedure)
                    script->Execute(CArray<CComVariant>());
                else
                    script->InitializeStaticObject(U("Settings"), &host);
            });
            after = threadCultures();
            checked = FailureOf([&] { check->Execute(CArray<CComVariant>()); });
        }).join();
        EXPECT_EQ(ran, "no exception") << item.name;
        EXPECT_EQ(after, "en-US en-US") << item.name;
        EXPECT_EQ(checked, "no exception") << item.name;
    }
}

} // namespace
} // namespace AmbrelTests

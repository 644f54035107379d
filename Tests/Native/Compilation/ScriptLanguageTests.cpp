/*
 * Adds a script language from a fixture assembly and takes it through the same domain calls as the
 * built-in ones: compile a procedure, load it, execute it. It also checks that wrong registrations
 * are refused. The registration outlasts a single test, so the tests share it and call addTally
 * first, which makes them independent of their order.
 */
#include <gtest/gtest.h>

#include "Compilation/ScriptLanguages.h"
#include "TestEnvironment.h"

namespace AmbrelTests {
namespace {

// The value must differ from those of the registered languages, since a taken value is refused.
constexpr auto TallyLanguage = static_cast<TDotNetLanguage>(3);

// Adding the language a second time would be refused because its value is taken, hence the check
// first.
void addTally()
{
    if (!IsScriptLanguage(TallyLanguage))
        AddScriptLanguage(Fixture("TestLanguage", "TestLanguage.dll"), U("Ambrel.Tests.TestLanguage.TallyLanguage"), TallyLanguage);
}

// A language added to the pipeline is compiled, loaded and run as the built-in ones are, through the host's
// own interfaces: its head rules read the "#" comment and the "use" import, its wrapper makes Main.Execute.
TEST(ScriptLanguages, AnAddedLanguageCompilesAndRunsAProcedure)
{
    addTally();
    const CPtr<IDomain> domain = Service().CreateDomain(U("tally"));
    const CPtr<ICompilerParams> params = Service().CreateCompilerParams(TallyLanguage);
    params->AddScriptParam(ScriptParam("text", VT_BSTR));
    CArray<CCompilerError> errors;
    // The procedure has no host object to write to, so it reports through an exception: "tallied"
    // plus "!" must come back in the failure text.
    const CUnicodeString path = domain->CompileProcedure(
        U("# a tally procedure\nuse System.Text;\nthrow new System.Exception(new StringBuilder(text).Append(\"!\").ToString());"),
        params.Ptr(), errors);
    ASSERT_FALSE(path.IsEmpty()) << Describe(errors);
    CArray<CComVariant> arguments;
    arguments.Add(CComVariant(u"tallied"));
    const std::string failure
        = FailureOf([&] { domain->LoadAssemblyNoLock(path, CUnicodeString(), CUnicodeString())->Execute(arguments); });
    EXPECT_NE(failure.find("tallied!"), std::string::npos) << failure;
}

TEST(ScriptLanguages, AnAddedLanguagesDiagnosticsStandOnTheHostsLines)
{
    addTally();
    const CPtr<IDomain> domain = Service().CreateDomain(U("tally errors"));
    const CPtr<ICompilerParams> params = Service().CreateCompilerParams(TallyLanguage);
    CArray<CCompilerError> errors;
    EXPECT_TRUE(domain->CompileProcedure(U("# note\r\n\r\nint a = 1;\r\n    undefinedName = a;"), params.Ptr(), errors).IsEmpty());
    ASSERT_EQ(errors.Size(), 1) << Describe(errors);
    EXPECT_EQ(errors[0].line, 4) << Describe(errors);
    EXPECT_EQ(errors[0].column, 5) << Describe(errors);
}

TEST(ScriptLanguages, AValueTakenOrAClassThatIsNoLanguageIsRefused)
{
    addTally();
    EXPECT_NE(FailureOf([] { AddScriptLanguage(Fixture("TestLanguage", "TestLanguage.dll"),
                                 U("Ambrel.Tests.TestLanguage.TallyLanguage"), DNL_CSharp); })
                  .find("has the value 0 already"),
        std::string::npos);
    // The value 9 is free, so this refusal is about the class. The check below shows that the
    // failed attempt left 9 unregistered.
    EXPECT_NE(FailureOf([] { AddScriptLanguage(Fixture("TestLanguage", "TestLanguage.dll"), U("System.Object"), 9); })
                  .find("has no type"),
        std::string::npos);
    EXPECT_FALSE(IsScriptLanguage(static_cast<TDotNetLanguage>(9)));
}

} // namespace
} // namespace AmbrelTests

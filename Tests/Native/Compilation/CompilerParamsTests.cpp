/*
 * Exercises the compiler parameters on their own, without compiling anything. The tests fill an
 * object through its setters and adders, then read it back, mostly as UTF-8 strings, which compare
 * directly with literals. They fix the rules callers rely on: what replaces and what accumulates,
 * which paths are rewritten, and how display names enter compiler messages.
 */
#include <gtest/gtest.h>

#include "Compilation/CompilerParams.h"
#include "TestEnvironment.h"

namespace AmbrelTests {
namespace {

std::vector<std::string> utf8(const CArray<CUnicodeString>& texts)
{
    std::vector<std::string> result;
    for (const CUnicodeString& text : texts)
        result.push_back(Utf8(text));
    return result;
}

std::vector<std::string> referencesOf(const CCompilerParams& params)
{
    CArray<CUnicodeString> references;
    params.GetReferencedAssemblies(references);
    return utf8(references);
}

CScriptParam param(const char* name, VARTYPE type)
{
    CScriptParam result;
    result.name = U(name);
    result.type = type;
    return result;
}

TEST(CompilerParams, AssemblyNameAndOutputFile)
{
    CCompilerParams params(DNL_CSharp);
    EXPECT_EQ(Utf8(params.OutputAssembly(U("/tmp/d"), U("generated.dll"))), "/tmp/d/generated.dll");
    params.SetAssemblyName(U("Calc"));
    EXPECT_EQ(Utf8(params.AssemblyName()), "Calc");
    EXPECT_EQ(Utf8(params.OutputAssembly(U("/tmp/d"), U("generated.dll"))), "/tmp/d/Calc");
    // An empty name counts as none, so the generated file name is used again.
    params.SetAssemblyName(CUnicodeString());
    EXPECT_TRUE(params.AssemblyName().IsEmpty());
    EXPECT_EQ(Utf8(params.OutputAssembly(U("/tmp/d"), U("generated.dll"))), "/tmp/d/generated.dll");
}

TEST(CompilerParams, ReferencesAreNormalisedOnlyWhenTheyHaveADirectoryPart)
{
    CCompilerParams params(DNL_CSharp);
    params.AddReferencedAssembly(U("System.Xml.dll"), CUnicodeString());
    // The .. step cancels lib and the . step drops out, which leaves /opt/lib/Lib.dll. Adding it
    // twice gives two entries, since duplicates are kept, while System.Xml.dll has no directory
    // part and stays as given.
    params.AddReferencedAssembly(U("/opt/lib/../lib/./Lib.dll"), CUnicodeString());
    params.AddReferencedAssembly(U("/opt/lib/../lib/./Lib.dll"), CUnicodeString());
    const auto references = referencesOf(params);
    ASSERT_EQ(references.size(), 3u);
    EXPECT_EQ(std::count(references.begin(), references.end(), "System.Xml.dll"), 1);
    EXPECT_EQ(std::count(references.begin(), references.end(), "/opt/lib/Lib.dll"), 2);
}

// The flag is true until a reference with a display name has no backslash in its path:
// /opt/Lib.dll has no display name and leaves it alone, /opt/Other.dll has one and clears it. The
// later C:\libs\Third.dll does not set it again.
TEST(CompilerParams, DisplayNameOnAPathWithoutBackslashEndsTheShortcutForGood)
{
    CCompilerParams params(DNL_CSharp);
    params.AddReferencedAssembly(U("/opt/Lib.dll"), CUnicodeString());
    EXPECT_TRUE(params.DisplayedPathsHaveBackslash());
    params.AddReferencedAssembly(U("C:\\libs\\Lib.dll"), U("Lib"));
    EXPECT_TRUE(params.DisplayedPathsHaveBackslash());
    params.AddReferencedAssembly(U("/opt/Other.dll"), U("Other"));
    EXPECT_FALSE(params.DisplayedPathsHaveBackslash());
    params.AddReferencedAssembly(U("C:\\libs\\Third.dll"), U("Third"));
    EXPECT_FALSE(params.DisplayedPathsHaveBackslash());
}

TEST(CompilerParams, GettersReplaceTheCallersContent)
{
    CCompilerParams params(DNL_VisualBasic);
    params.AddReferencedAssembly(U("A.dll"), CUnicodeString());
    params.AddScriptParam(param("text", VT_BSTR));
    params.AddImplicitIncludeNamespace(U("System"));
    params.AddImplicitIncludeNamespace(U("System"));

    CArray<CUnicodeString> references;
    // The stale entry must be gone afterwards: the getter replaces the array instead of appending
    // to it.
    references.Add(U("stale"));
    params.GetReferencedAssemblies(references);
    EXPECT_EQ(utf8(references), std::vector<std::string>({ "A.dll" }));

    CArray<CScriptParam> scriptParams;
    scriptParams.Add(param("stale", VT_I4));
    params.GetScriptParams(scriptParams);
    ASSERT_EQ(scriptParams.Size(), 1);
    EXPECT_EQ(Utf8(scriptParams[0].name), "text");

    CArray<CUnicodeString> namespaces;
    namespaces.Add(U("stale"));
    params.GetImplicitIncludeNamespaces(namespaces);
    EXPECT_EQ(utf8(namespaces), std::vector<std::string>({ "System", "System" }));

    // Setting an empty array clears the list, unlike the Add methods, which extend it and keep
    // duplicates such as the second System.
    params.SetScriptParams(CArray<CScriptParam>());
    params.GetScriptParams(scriptParams);
    EXPECT_EQ(scriptParams.Size(), 0);
    params.SetImplicitIncludeNamespaces(CArray<CUnicodeString>());
    params.GetImplicitIncludeNamespaces(namespaces);
    EXPECT_EQ(namespaces.Size(), 0);
}

TEST(CompilerParams, CompilerReferencesEndWithTheSystemAssemblyUnlessPresentExactly)
{
    CCompilerParams none(DNL_CSharp);
    CArray<CUnicodeString> references;
    none.CompilerReferences(references);
    ASSERT_EQ(references.Size(), 1);
    const std::string system = Utf8(references[0]);
    EXPECT_NE(system.find("/System.Private.Uri.dll"), std::string::npos) << system;

    CCompilerParams exact(DNL_CSharp);
    exact.AddReferencedAssembly(U(system), CUnicodeString());
    exact.CompilerReferences(references);
    EXPECT_EQ(utf8(references), std::vector<std::string>({ system }));

    std::string otherCase = system;
    // Only the last letter changes, dll to dlL. The comparison is exact, so this counts as another
    // assembly and the system one is still appended after it.
    otherCase.back() = 'L';
    CCompilerParams other(DNL_CSharp);
    other.AddReferencedAssembly(U(otherCase), CUnicodeString());
    other.CompilerReferences(references);
    EXPECT_EQ(utf8(references), std::vector<std::string>({ otherCase, system }));
}

TEST(CompilerParams, CompilerMessagesShowDisplayNames)
{
    CCompilerParams params(DNL_CSharp);
    params.AddReferencedAssembly(U("/opt/libs/Lib.dll"), U("Lib (shared)"));
    params.AddReferencedAssembly(U("/opt/libs/Plain.dll"), CUnicodeString());
    params.AddReferencedAssembly(U("/opt/libs/Self.dll"), U("[/opt/libs/Self.dll]"));
    // The first row matches a path in another case and the second replaces both occurrences. The
    // self row has its own path inside its display name, which must not be replaced a second time;
    // Plain.dll has no display name and stays a path.
    const struct {
        const char* message;
        const char* expected;
    } cases[] = {
        { "Metadata file '/OPT/LIBS/lib.DLL' could not be found", "Metadata file 'Lib (shared)' could not be found" },
        { "x /opt/libs/Lib.dll y /opt/libs/Lib.dll", "x Lib (shared) y Lib (shared)" },
        { "untouched /opt/libs/Plain.dll", "untouched /opt/libs/Plain.dll" },
        { "self /opt/libs/Self.dll", "self [/opt/libs/Self.dll]" },
        { "no path at all", "no path at all" },
    };
    for (const auto& item : cases)
        EXPECT_EQ(Utf8(params.PrepareCompilerErrorMessage(U(item.message))), item.expected);
}

TEST(CompilerParams, WhileEveryDisplayedPathHasABackslashMessagesWithoutOneStayAsTheyAre)
{
    CCompilerParams params(DNL_CSharp);
    params.AddReferencedAssembly(U("C:\\libs\\Lib.dll"), U("Lib"));
    // The flag is still true here, since the one displayed path has a backslash, and the match
    // ignores case: C:\LIBS\lib.dll becomes Lib. The second message has no backslash and comes
    // back unchanged.
    EXPECT_EQ(Utf8(params.PrepareCompilerErrorMessage(U("C:\\LIBS\\lib.dll missing"))), "Lib missing");
    EXPECT_EQ(Utf8(params.PrepareCompilerErrorMessage(U("nothing here"))), "nothing here");
}

} // namespace
} // namespace AmbrelTests

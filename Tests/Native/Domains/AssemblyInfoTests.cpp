/*
 * Reads the identity of assembly files through the service: name, version, public key token and
 * full name. A framework assembly and a signed fixture cover the strong-named case, another
 * fixture the unsigned one. The remaining tests pass paths that cannot be read as an assembly and
 * check which of the runtime's texts reaches native code.
 */
#include <gtest/gtest.h>

#include "TestEnvironment.h"

namespace AmbrelTests {
namespace {

// Loading System.Runtime into a short-lived domain yields the path of the copy this runtime uses;
// only the path leaves the function.
CUnicodeString frameworkAssembly()
{
    CPtr<IDomain> domain = Service().CreateDomain(U("framework"));
    return domain->LoadAssemblyFromGAC(U("System.Runtime"))->FilePath();
}

TEST(AssemblyInfo, StrongNamedFrameworkAssembly)
{
    const CPtr<IAssemblyInfo> info = Service().GetAssemblyInfo(frameworkAssembly());
    EXPECT_EQ(Utf8(info->InternalName()), "System.Runtime");
    // This ties the test to the runtime's major version and has to move with it.
    EXPECT_EQ(info->MajorVersion(), 10);
    const std::string token = Utf8(info->PublicKeyToken());
    // A public key token is 8 bytes, written as 16 lowercase hexadecimal digits.
    EXPECT_EQ(token.size(), 16u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
    EXPECT_NE(Utf8(info->FullName()).find("PublicKeyToken=" + token), std::string::npos);
}

TEST(AssemblyInfo, SignedFixtureOfVersion2517)
{
    const CPtr<IAssemblyInfo> info = Service().GetAssemblyInfo(Fixture("StrongLibV2", "StrongLib.dll"));
    EXPECT_EQ(Utf8(info->InternalName()), "StrongLib");
    EXPECT_EQ(info->MajorVersion(), 2);
    EXPECT_EQ(info->MinorVersion(), 5);
    EXPECT_EQ(info->PublicKeyToken().Length(), 16);
    // rfind with position 0 tests for a prefix, so the token's own value is left open.
    EXPECT_EQ(Utf8(info->FullName()).rfind("StrongLib, Version=2.5.1.7, Culture=neutral, PublicKeyToken=", 0), 0u);
}

TEST(AssemblyInfo, UnsignedFixtureHasNoToken)
{
    const CPtr<IAssemblyInfo> info = Service().GetAssemblyInfo(Fixture("ScriptMain", "ScriptMain.dll"));
    EXPECT_EQ(Utf8(info->InternalName()), "ScriptMain");
    // A missing token is an empty string here, while the full name spells it "null".
    EXPECT_TRUE(info->PublicKeyToken().IsEmpty());
    EXPECT_EQ(Utf8(info->FullName()), "ScriptMain, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
}

TEST(AssemblyInfo, FailureTextIsTheFullTextNotTheMessage)
{
    try {
        Service().GetAssemblyInfo(U("/nonexistent/Missing.dll"));
        ADD_FAILURE() << "no exception";
    } catch (CDotNetException* exception) {
        // The two texts must differ: the full one also carries the stack trace looked for below.
        EXPECT_NE(Utf8(exception->PlainMessage()), Utf8(exception->MessageText()));
        const std::string text = TakeMessage(exception);
        EXPECT_NE(text.find(" at System."), std::string::npos) << "no stack trace in: " << text;
    }
}

TEST(AssemblyInfo, FailuresCarryTheRuntimesFullText)
{
    CScratchDirectory scratch;
    const std::string garbage = scratch.File("garbage.dll");
    FILE* file = fopen(garbage.c_str(), "wb");
    fputs("not an assembly at all", file);
    // Closing flushes the buffered text, so the file has its content before it is read.
    fclose(file);
    // The innermost exception's text: for a directory that is the operating system's refusal.
    const struct {
        std::string path;
        // Compared as a prefix of the failure text. For the directory it goes beyond the type and
        // includes the message with the path.
        std::string exceptionType;
    } cases[] = {
        { scratch.File("missing.dll"), "System.IO.FileNotFoundException" },
        { "", "System.ArgumentException" },
        { garbage, "System.BadImageFormatException" },
        { scratch.Path(), "System.IO.IOException: '" + scratch.Path() + "' is a directory, not a regular file." },
    };
    for (const auto& item : cases) {
        try {
            Service().GetAssemblyInfo(U(item.path));
            ADD_FAILURE() << "no exception for '" << item.path << "'";
        } catch (CDotNetException* exception) {
            const std::string text = TakeMessage(exception);
            EXPECT_EQ(text.rfind(item.exceptionType, 0), 0u) << text;
        }
    }
}

} // namespace
} // namespace AmbrelTests

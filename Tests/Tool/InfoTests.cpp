/*
 * Runs the tool's info command and checks the identity it prints for assemblies without and with a
 * public key token, then its refusal of a file that is no assembly. The fixtures are read where
 * they lie; only the false assembly is written to a scratch directory. Success means four lines in
 * a fixed order, failure one line on standard error and exit code 1.
 */
#include <regex>

#include <gtest/gtest.h>

#include "ToolRunner.h"

namespace ToolTests {
namespace {

std::string fixture(const std::string& folder, const std::string& file)
{
    return std::string(AMBREL_FIXTURE_DIR) + "/" + folder + "/" + file;
}

TEST(Info, PrintsTheIdentityOneKeyPerLine)
{
    const CToolResult unsigned_ = RunAmbrel({ "info", fixture("ScriptMain", "ScriptMain.dll") }, AMBREL_FIXTURE_DIR);
    EXPECT_EQ(unsigned_.exitCode, 0) << Describe(unsigned_);
    EXPECT_EQ(Lines(unsigned_.out), (std::vector<std::string> {
                                        "full name: ScriptMain, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null",
                                        "name: ScriptMain",
                                        "version: 1.0",
                                        "public key token: (none)",
                                    }));

    const CToolResult signed_ = RunAmbrel({ "info", "StrongLibV2/StrongLib.dll" }, AMBREL_FIXTURE_DIR);
    EXPECT_EQ(signed_.exitCode, 0) << Describe(signed_);
    const std::vector<std::string> lines = Lines(signed_.out);
    ASSERT_EQ(lines.size(), 4u) << Describe(signed_);
    std::smatch token;
    // The token's value is not fixed here: it is captured from the last line and must reappear in
    // the full name.
    ASSERT_TRUE(std::regex_match(lines[3], token, std::regex("public key token: ([0-9a-f]{16})"))) << lines[3];
    EXPECT_EQ(lines[0], "full name: StrongLib, Version=2.5.1.7, Culture=neutral, PublicKeyToken=" + token[1].str());
    EXPECT_EQ(lines[1], "name: StrongLib");
    EXPECT_EQ(lines[2], "version: 2.5");
}

TEST(Info, AFileThatIsNoAssembly)
{
    const CScratchDirectory scratch;
    scratch.Write("notes.dll", "not an assembly");
    const CToolResult result = RunAmbrel({ "info", "notes.dll" }, scratch.Path());
    EXPECT_EQ(result.exitCode, 1) << Describe(result);
    EXPECT_EQ(result.err.rfind("ambrel: notes.dll is not an assembly: ", 0), 0u) << Describe(result);
    // The reason after the prefix may vary but must fit on the same line.
    EXPECT_EQ(Lines(result.err).size(), 1u) << Describe(result);
    EXPECT_EQ(result.out, "");
}

} // namespace
} // namespace ToolTests

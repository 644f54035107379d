// Scripts run as programs: a first line "#!..." is ignored in every language, and still counts.
#include <gtest/gtest.h>

#include "ToolRunner.h"

namespace ToolTests {
namespace {

constexpr const char* InterpreterLine = "#!/usr/bin/env -S ambrel run\n";

TEST(ProgramScript, TheFirstLineIsIgnoredAndEveryPositionStays)
{
    const struct {
        const char* file;
        const char* command;
        std::string body;
        int exitCode;
        std::string report;
    } cases[] = {
        { "s.cs", "run", "host.WriteLine((1 / int.Parse(\"0\")).ToString());\n", 3, "s.cs(2,1): error: System.DivideByZeroException" },
        { "s.vb", "run", "  Throw New System.Exception(\"two\")\n", 3, "s.vb(2,3): error: System.Exception: two" },
        { "s.js", "run", "  throw new System.Exception(\"two\");\n", 3, "s.js(2,3): error: System.Exception: two" },
        { "c.cs", "check", "    int b = ;\n", 1, "c.cs(2,13): error" },
        { "c.vb", "check", "Dim b As Integer = \n", 1, "c.vb(2," },
        { "c.js", "check", "    var b = ;\n", 1, "c.js(2,13): error" },
    };
    for (const auto& item : cases) {
        const CScratchDirectory scratch;
        scratch.Write(item.file, InterpreterLine + item.body);
        const CToolResult result = RunAmbrel({ item.command, item.file }, scratch.Path());
        EXPECT_EQ(result.exitCode, item.exitCode) << item.file << "\n" << Describe(result);
        // In this table exit code 1 belongs to check, which reports on standard output; the
        // scripts that are run fail with 3 and report on standard error.
        const std::string& report = item.exitCode == 1 ? result.out : result.err;
        EXPECT_EQ(report.substr(0, item.report.size()), item.report) << item.file << "\n" << Describe(result);
    }
}

TEST(ProgramScript, AnInterpreterLineAnywhereElseIsASyntaxErrorThere)
{
    for (const char* file : { "late.cs", "late.vb", "late.js" }) {
        const CScratchDirectory scratch;
        scratch.Write(file, std::string("\n") + InterpreterLine);
        const CToolResult result = RunAmbrel({ "check", file }, scratch.Path());
        EXPECT_EQ(result.exitCode, 1) << file << "\n" << Describe(result);
        // The 3 is the length of "(2,", so the file and line are compared and the column is left
        // open.
        EXPECT_EQ(result.out.substr(0, std::string(file).size() + 3), std::string(file) + "(2,") << Describe(result);
    }
}

TEST(ProgramScript, TheLineMayFollowAByteOrderMarkAndEndTheFile)
{
    const CScratchDirectory scratch;
    // The three bytes are the UTF-8 byte order mark, and this line ends with CR LF. The # also
    // ends the last hex escape, since it is no hex digit.
    scratch.Write("marked.cs", "\xEF\xBB\xBF#!/usr/bin/env -S ambrel run\r\nhost.WriteLine(\"marked\");");
    scratch.Write("only.cs", "#!/usr/bin/env -S ambrel run");
    EXPECT_EQ(RunAmbrel({ "run", "marked.cs" }, scratch.Path()).out, "marked\n");
    const CToolResult only = RunAmbrel({ "run", "only.cs" }, scratch.Path());
    // A file with nothing after the interpreter line is an empty script, and running it succeeds.
    EXPECT_EQ(only.exitCode, 0) << Describe(only);
}

} // namespace
} // namespace ToolTests

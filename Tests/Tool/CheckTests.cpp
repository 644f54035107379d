/*
 * Runs the tool's check command on small sources and compares the exit code and the printed
 * diagnostics with exact expectations. The table tests share one helper, which gives each row its
 * own scratch directory, so no row sees another's files; the other tests run the tool themselves
 * because they look at a kept assembly, the examples directory or the shape of a line. Diagnostics
 * are expected on stdout. An error goes with exit code 1, while warnings alone leave it at 0.
 */
#include <algorithm>
#include <filesystem>
#include <regex>

#include <gtest/gtest.h>

#include "ToolRunner.h"

namespace ToolTests {
namespace {

// One row of a table. The arguments go between "check" and the file name, the name only labels
// failures, and an empty diagnostics list means that stdout has to stay empty.
struct CCheckCase {
    const char* name;
    const char* file;
    std::string content;
    std::vector<std::string> arguments;
    int exitCode;
    std::vector<std::string> diagnostics;
};

// Builds the command from the row: { "--lang", "cs" } with script.txt runs as check --lang cs
// script.txt. The checks are EXPECT, so a failing row does not stop the ones after it.
void checkCases(const std::vector<CCheckCase>& cases)
{
    for (const CCheckCase& item : cases) {
        const CScratchDirectory scratch;
        scratch.Write(item.file, item.content);
        std::vector<std::string> arguments = { "check" };
        arguments.insert(arguments.end(), item.arguments.begin(), item.arguments.end());
        arguments.push_back(item.file);
        const CToolResult result = RunAmbrel(arguments, scratch.Path());
        EXPECT_EQ(result.exitCode, item.exitCode) << item.name << "\n" << Describe(result);
        // The compiler decides the order.
        std::vector<std::string> printed = Lines(result.out);
        // Both lists are sorted and then compared whole, so the order is free but a missing, extra
        // or repeated diagnostic still fails.
        std::vector<std::string> expected = item.diagnostics;
        std::sort(printed.begin(), printed.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(printed, expected) << item.name << "\n" << Describe(result);
        EXPECT_EQ(result.err, "") << item.name;
    }
}

TEST(Check, DiagnosticsNameTheFilesOwnLines)
{
    const char* undefined = "error CS0103: The name 'undefinedName' does not exist in the current context";
    // In the whole source row the third line has 36 characters, so the missing semicolon is
    // reported at column 37, just past the last one.
    checkCases({
        { "clean", "clean.cs", "host.WriteLine(\"x\");\n", {}, 0, {} },
        { "LF line ends", "lf.cs", "int a = 1;\nint b = a;\n    undefinedName = 3;\n", {}, 1,
            { std::string("lf.cs(3,5): ") + undefined } },
        { "CR LF line ends", "crlf.cs", "int a = 1;\r\nint b = a;\r\n    undefinedName = 3;\r\n", {}, 1,
            { std::string("crlf.cs(3,5): ") + undefined } },
        { "CR line ends", "cr.cs", "int a = 1;\rint b = a;\r    undefinedName = 3;\r", {}, 1,
            { std::string("cr.cs(3,5): ") + undefined } },
        { "byte order mark", "bom.cs", "\xEF\xBB\xBFundefinedName = 3;\n", {}, 1, { std::string("bom.cs(1,1): ") + undefined } },
        { "warnings alone pass", "warning.cs", "int unused;\n", {}, 0,
            { "warning.cs(1,5): warning CS0168: The variable 'unused' is declared but never used" } },
        { "every diagnostic", "two.cs", "int unused;\nundefinedName = 1;\n", {}, 1,
            { "two.cs(1,5): warning CS0168: The variable 'unused' is declared but never used",
                std::string("two.cs(2,1): ") + undefined } },
        { "Visual Basic", "bad.vb", "Dim a = 1\n\nDim x As Integer = undefinedName\n", {}, 1,
            { "bad.vb(3,20): error BC30451: 'undefinedName' is not declared. It may be inaccessible due to its protection level." } },
        { "language from --lang", "script.txt", "undefinedName = 3;\n", { "--lang", "cs" }, 1,
            { std::string("script.txt(1,1): ") + undefined } },
        { "whole source", "whole.cs", "public class Calc\n{\n    public int Twice(int x) => x * 2\n}\n", { "--assembly" }, 1,
            { "whole.cs(3,37): error CS1002: ; expected" } },
        { "JScript error found in the lowered code", "grid.js", "var grid : int[,] = new int[2, 3];\n  grid[0] = 1;\n", {}, 1,
            { "grid.js(2,3): error JS1325: Wrong number of indices: the array has 2 dimensions" } },
    });
}

// The first row uses each parameter in a way that needs its declared type, such as n + 1 for an
// int and Trim for a string, so compiling at all proves the types. The second shows the reverse:
// Length is not found on a value declared as object, although a string passed at run time would
// have it.
TEST(Check, ParametersImportsAndReferences)
{
    // The two StringBuilder rows differ in their options: the name resolves with -i System.Text
    // and does not with --no-default-imports. In the reference rows the text after '=' has to
    // appear in the message in place of the path.
    checkCases({
        { "typed parameters", "typed.cs", "int next = n + 1; bool not = !flag; string s = text.Trim(); object o = value; host.Write(s);\n",
            { "-p", "n:int", "-p", "flag:bool", "-p", "text:string", "-p", "value:object", "-p", "host:host" }, 0, {} },
        { "an object parameter is typed object", "object.cs", "int n = value.Length;\n", { "-p", "value:object" }, 1,
            { "object.cs(1,15): error CS1061: 'object' does not contain a definition for 'Length' and no accessible extension method "
              "'Length' accepting a first argument of type 'object' could be found (are you missing a using directive or an "
              "assembly reference?)" } },
        { "implicit import", "import.cs", "var b = new StringBuilder();\n", { "-i", "System.Text" }, 0, {} },
        { "no implicit import", "noimport.cs", "var b = new StringBuilder();\n", { "--no-default-imports" }, 1,
            { "noimport.cs(1,13): error CS0246: The type or namespace name 'StringBuilder' could not be found (are you missing a using "
              "directive or an assembly reference?)" } },
        { "reference by display name", "reference.cs", "return;\n", { "-r", "/nonexistent/Shared.dll=Shared library" }, 1,
            { "reference.cs(1,1): error CS0006: Metadata file 'Shared library' could not be found" } },
        { "JScript reference by bare name and display name", "reference.js", "var n = 1;\n", { "-r", "bare.dll=Shared library" }, 1,
            { "reference.js(1,1): error JS1260: Assembly 'Shared library' not found" } },
    });
}

TEST(Check, KeepsTheCompiledAssemblyNamedAfterTheScript)
{
    const CScratchDirectory scratch;
    scratch.Write("greeting.cs", "host.WriteLine(\"hi\");\n");
    // The scratch directory starts without out/kept, so the tool has to create both levels.
    const CToolResult check = RunAmbrel({ "check", "-o", "out/kept", "greeting.cs" }, scratch.Path());
    // ASSERT, because the rest of the test reads the file this run leaves.
    ASSERT_EQ(check.exitCode, 0) << Describe(check);
    ASSERT_TRUE(std::filesystem::exists(scratch.Path() + "/out/kept/greeting.dll"));
    const CToolResult info = RunAmbrel({ "info", "out/kept/greeting.dll" }, scratch.Path());
    EXPECT_EQ(info.exitCode, 0) << Describe(info);
    // The second line carries the name, taken from the script's file name without its extension.
    // at() throws on shorter output rather than reading past the end.
    EXPECT_EQ(Lines(info.out).at(1), "name: greeting");
}

TEST(Check, ExamplesCompile)
{
    const struct {
        const char* file;
        std::vector<std::string> options;
    } examples[] = {
        { "hello.cs", {} },
        { "hello.vb", {} },
        { "static-object.cs", { "--assembly" } },
        { "hello.js", {} },
    };
    for (const auto& example : examples) {
        std::vector<std::string> arguments = { "check" };
        arguments.insert(arguments.end(), example.options.begin(), example.options.end());
        arguments.push_back(example.file);
        const CToolResult result = RunAmbrel(arguments, AMBREL_EXAMPLES_DIR);
        EXPECT_EQ(result.exitCode, 0) << example.file << "\n" << Describe(result);
        // An example that compiles with a warning would still exit with 0; the empty stdout rules
        // that out too.
        EXPECT_EQ(result.out, "") << example.file;
    }
}

// A text that ends too early: the error at the end of its last line, as the compiler gives it, and no
// error of the wrapper around a procedure.
TEST(Check, ErrorsAtTheEndOfTheText)
{
    // In the block rows the second line has 18 characters, so 2,19 is just past its last one, with
    // or without a final line end. In the whole source rows 3,4 follows the last brace, even when
    // a comment and blank lines come after it. The open comments are reported where they begin, at
    // column 18, and the VB block at its If.
    checkCases({
        { "C# block left open", "open.cs", "if (true) {\n  host.Write(\"b\");\n", {}, 1, { "open.cs(2,19): error CS1513: } expected" } },
        { "C# block left open, no last line end", "end.cs", "if (true) {\n  host.Write(\"b\");", {}, 1,
            { "end.cs(2,19): error CS1513: } expected" } },
        { "C# whole source missing its last brace", "whole.cs", "public static class Main {\n  public static void Execute() {\n  }\n",
            { "--assembly" }, 1, { "whole.cs(3,4): error CS1513: } expected" } },
        { "C# comment left open", "comment.cs", "host.Write(\"a\"); /* open\n", {}, 1,
            { "comment.cs(1,18): error CS1035: End-of-file found, '*/' expected" } },
        { "VB block left open", "open.vb", "If True Then\n  host.Write(\"b\")\n", {}, 1,
            { "open.vb(1,1): error BC30081: 'If' must end with a matching 'End If'." } },
        { "JScript block left open", "open.js", "if (true) {\n  host.Write(\"b\");\n", {}, 1, { "open.js(2,19): error JS1004: Expected '}'" } },
        { "JScript whole source missing its last brace", "whole.js", "class Main {\n  static function Execute() {\n  }\n",
            { "--assembly" }, 1, { "whole.js(3,4): error JS1004: Expected '}'" } },
        { "JScript whole source missing its last brace, a comment and blank lines after", "after.js",
            "class Main {\n  static function Execute() {\n  }\n  // end\n\n", { "--assembly" }, 1,
            { "after.js(3,4): error JS1004: Expected '}'" } },
        { "JScript comment left open", "comment.js", "host.Write(\"a\"); /* open\n", {}, 1,
            { "comment.js(1,18): error JS1016: Unterminated comment" } },
    });
}

// Editors read compiler output with the msCompile problem matcher; every field must come out of its pattern.
TEST(Check, DiagnosticsReadByTheMsCompilePattern)
{
    // Group 1 is the file, 2 the position, 4 the severity, 5 the code and 6 the message; group 3
    // takes an optional word before the severity. The position is optional as a whole, since an
    // error about the entire program has none.
    const std::regex msCompile(
        R"(^(?:\s*\d+>)?(\S.*?)(?:\((\d+|\d+,\d+|\d+,\d+,\d+,\d+)\))?\s*:\s+(?:(\S+)\s+)?(error|warning|info)\s+(\w+\d+)\s*:\s*(.*)$)");
    const struct {
        const char* file;
        const char* content;
        const char* position;
        const char* severity;
        const char* code;
    } cases[] = {
        { "name.cs", "int total = 0;\nConsole.WriteLine(totl + total);\n", "2,19", "error", "CS0103" },
        { "unused.cs", "int unused;\n", "1,5", "warning", "CS0168" },
        { "name.vb", "Console.WriteLine(totl)\n", "1,19", "error", "BC30451" },
        { "syntax.js", "var x = ;\n", "1,9", "error", "JS1015" },
        { "nomain.vb", "Module Program\n    Sub Main(a As Integer, b As Integer)\n    End Sub\nEnd Module\n", "", "error", "BC30737" },
    };
    for (const auto& item : cases) {
        const CScratchDirectory scratch;
        scratch.Write(item.file, item.content);
        const CToolResult result = RunAmbrel({ "check", item.file }, scratch.Path());
        const std::vector<std::string> lines = Lines(result.out);
        // Each source is made to give exactly one diagnostic, and lines[0] may only be read once
        // that holds.
        ASSERT_EQ(lines.size(), 1u) << Describe(result);
        // The match keeps iterators into lines[0], so the vector must stay alive and unchanged
        // while the groups are read.
        std::smatch match;
        ASSERT_TRUE(std::regex_match(lines[0], match, msCompile)) << lines[0];
        EXPECT_EQ(match[1], item.file);
        // A group that took no part in the match compares as an empty string, which is what the
        // nomain.vb case expects.
        EXPECT_EQ(match[2], item.position);
        EXPECT_EQ(match[4], item.severity);
        EXPECT_EQ(match[5], item.code);
        EXPECT_FALSE(match[6].str().empty()) << lines[0];
    }
}

} // namespace
} // namespace ToolTests

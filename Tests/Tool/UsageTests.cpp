/*
 * Pins down what the tool prints for help and for mistakes on the command line, by running the
 * built program through RunAmbrel. Help must go to standard output with exit code 0. A mistake
 * must give exactly one line on standard error, nothing on standard output and exit code 2. The
 * messages are compared in full, so a change of wording in the tool has to be made here too.
 */
#include <gtest/gtest.h>

#include "ToolRunner.h"

namespace ToolTests {
namespace {

// Only fragments of the help text are looked for, so its layout and order can change freely.
TEST(Usage, HelpListsTheCommandsWithAnExampleEach)
{
    for (const char* option : { "--help", "-h", "help" }) {
        const CToolResult result = RunAmbrel({ option }, AMBREL_EXAMPLES_DIR);
        EXPECT_EQ(result.exitCode, 0) << option;
        EXPECT_EQ(result.err, "") << option;
        for (const char* part : { "ambrel check [OPTIONS] FILE", "ambrel run [OPTIONS] FILE [ARG...]", "ambrel info ASSEMBLY",
                 "  ambrel check hello.cs", "  ambrel run hello.vb World", "  ambrel info ", "--lang cs|vb|js", "--procedure",
                 "--assembly", "-r PATH[=DISPLAY]", "-p NAME:TYPE", "-i NAMESPACE", "--static NAME", "-o DIR", "host.WriteLine",
                 "Exit codes" })
            EXPECT_NE(result.out.find(part), std::string::npos) << option << " lacks " << part;
    }
    // Help is also accepted after a command, where no file is needed.
    EXPECT_EQ(RunAmbrel({ "run", "--help" }, AMBREL_EXAMPLES_DIR).exitCode, 0);
}

TEST(Usage, MistakesGetOneLineAndExitCodeTwo)
{
    const CScratchDirectory scratch;
    // Both files have the same content and differ in extension, so notes.txt can fail only because
    // its language can't be told.
    scratch.Write("script.cs", "return;\n");
    scratch.Write("notes.txt", "return;\n");
    // Each case holds one mistake, so the expected message doesn't depend on which check comes
    // first. Mistakes in usage end with the hint at --help, while files that can't be read do not.
    // The two cases with "." show the order: without --lang the missing extension is reported, and
    // with it the tool gets as far as finding a directory.
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        { {}, "ambrel: missing command (see ambrel --help)" },
        { { "-x" }, "ambrel: unknown option '-x' (see ambrel --help)" },
        { { "compile", "script.cs" }, "ambrel: unknown command 'compile' (see ambrel --help)" },
        { { "check", "-x", "script.cs" }, "ambrel: unknown option '-x' (see ambrel --help)" },
        { { "check" }, "ambrel: ambrel check needs a file (see ambrel --help)" },
        { { "check", "-p" }, "ambrel: option '-p' needs a value (see ambrel --help)" },
        { { "check", "missing.cs" }, "ambrel: cannot read 'missing.cs': No such file or directory" },
        { { "run", "missing.cs" }, "ambrel: cannot read 'missing.cs': No such file or directory" },
        { { "check", "." }, "ambrel: cannot tell the language of '.' from its extension: name it .cs, .vb or .js, or give --lang "
                             "(see ambrel --help)" },
        { { "check", "--lang", "cs", "." }, "ambrel: cannot read '.': it is a directory" },
        { { "check", "notes.txt" }, "ambrel: cannot tell the language of 'notes.txt' from its extension: name it .cs, .vb or "
                                     ".js, or give --lang (see ambrel --help)" },
        { { "check", "--lang", "py", "script.cs" }, "ambrel: unknown language 'py': use cs, vb or js (see ambrel --help)" },
        { { "check", "-p", "n:float", "script.cs" }, "ambrel: unknown parameter type 'float' in '-p n:float': use string, int, "
                                                     "bool, object or host (see ambrel --help)" },
        { { "check", "-p", "n", "script.cs" }, "ambrel: '-p n' is not NAME:TYPE (see ambrel --help)" },
        { { "check", "-r", "=x", "script.cs" }, "ambrel: '-r =x' is not PATH[=DISPLAY] (see ambrel --help)" },
        { { "check", "script.cs", "extra" }, "ambrel: ambrel check takes one file, and its options go before it; unexpected "
                                             "'extra' (see ambrel --help)" },
        { { "check", "--static", "X", "script.cs" }, "ambrel: ambrel check runs nothing: --static applies to run only (see "
                                                     "ambrel --help)" },
        { { "run", "--assembly", "-i", "System.Text", "script.cs" }, "ambrel: -i applies to procedures only: a whole source "
                                                                      "imports its namespaces itself (see ambrel --help)" },
        { { "info", "-o", "out", "x.dll" }, "ambrel: ambrel info takes no options (see ambrel --help)" },
        { { "info", "missing.dll" }, "ambrel: cannot read 'missing.dll': No such file or directory" },
    };
    for (const auto& item : cases) {
        // An empty argument list runs the bare tool, which must report the missing command.
        const CToolResult result = RunAmbrel(item.arguments, scratch.Path());
        EXPECT_EQ(result.exitCode, 2) << item.message << "\n" << Describe(result);
        // Comparing the whole stream also proves that no second line follows.
        EXPECT_EQ(result.err, item.message + "\n") << Describe(result);
        EXPECT_EQ(result.out, "") << item.message;
    }
}

} // namespace
} // namespace ToolTests

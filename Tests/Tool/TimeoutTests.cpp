// ambrel run --timeout: a script that outlives its time is interrupted, one that finishes is not.
#include <gtest/gtest.h>

#include "ToolRunner.h"

namespace ToolTests {
namespace {

// The script is passed by its bare name with the scratch directory as working directory, so
// messages on stderr start with just that name. The directory outlives the run because the result
// is built before the destructor removes it. The limit stays text, so tests can pass malformed
// values too.
CToolResult runWithTimeout(const std::string& file, const std::string& content, const std::string& seconds)
{
    const CScratchDirectory scratch;
    scratch.Write(file, content);
    return RunAmbrel({ "run", "--timeout", seconds, file }, scratch.Path(), {});
}

TEST(Timeout, AnEndlessScriptIsInterruptedWithExitCodeFour)
{
    const struct {
        const char* file;
        const char* content;
    } cases[] = {
        { "spin.cs", "host.Write(\"before\");\nwhile (true) { try { for (;;) { } } catch { } }" },
        { "spin.vb", "Do\nLoop" },
        { "resume.vb", "On Error Resume Next\nDo\nLoop" },
        { "spin.js", "for (;;) { }" },
    };
    for (const auto& script : cases) {
        const CToolResult result = runWithTimeout(script.file, script.content, "0.5");
        EXPECT_EQ(result.exitCode, 4) << script.file << "\n" << Describe(result);
        // The whole of stderr is compared, so one extra line, such as a stack trace, fails the
        // test.
        EXPECT_EQ(result.err, std::string(script.file) + ": the script was interrupted after 0.5 s\n") << script.file;
    }
}

// Code that eval compiles at run time gets the checks of every script.
TEST(Timeout, CodeThatEvalCompiledIsInterruptedToo)
{
    const CScratchDirectory scratch;
    scratch.Write("spin.js", "eval('for (;;) { }');");
    const CToolResult result = RunAmbrel({ "run", "--no-fast", "--timeout", "2", "spin.js" }, scratch.Path(), {});
    EXPECT_EQ(result.exitCode, 4) << Describe(result);
    EXPECT_EQ(result.err, "spin.js: the script was interrupted after 2 s\n");
}

TEST(Timeout, AnAsyncExecuteIsAwaitedAndInterrupted)
{
    const CScratchDirectory scratch;
    // The awaited delay makes Execute return an unfinished task before the loop begins. A tool
    // that did not wait for that task would end early instead of reaching the time limit.
    scratch.Write("spin.cs",
        "using System.Threading.Tasks;\npublic static class Main {\n  public static async Task Execute() {\n"
        "    await Task.Delay(10);\n    while (true) { }\n  }\n}\n");
    const CToolResult result = RunAmbrel({ "run", "--assembly", "--timeout", "0.5", "spin.cs" }, scratch.Path(), {});
    EXPECT_EQ(result.exitCode, 4) << Describe(result);
    EXPECT_EQ(result.err, "spin.cs: the script was interrupted after 0.5 s\n");
}

// A native call ignores the interrupt: the tool ends without the script, and nothing after the call runs.
TEST(Timeout, EndsTheToolWhenTheScriptCannotBeInterrupted)
{
    const CScratchDirectory scratch;
    // The sleep of 600 s outlasts the runner's own 240 s alarm. A tool that waited for the call
    // would be killed by that alarm and reported as -1, not 4.
    scratch.Write("native.cs",
        "using System.Runtime.InteropServices;\n"
        "public class Main\n{\n"
        "    [DllImport(\"libc\")] private static extern uint sleep(uint seconds);\n"
        "    public static void Execute(Ambrel.Host.IHost host) { host.WriteLine(\"before\"); sleep(600); host.WriteLine(\"after\"); }\n"
        "}\n");
    const CToolResult result = RunAmbrel({ "run", "--assembly", "--timeout", "0.5", "native.cs" }, scratch.Path(), {});
    EXPECT_EQ(result.exitCode, 4) << Describe(result);
    // Output written before the interrupt must survive the abrupt end.
    EXPECT_EQ(result.out, "before\n");
    EXPECT_EQ(result.err, "native.cs: the script was interrupted after 0.5 s\n");
}

TEST(Timeout, AScriptThatFinishesInTimeRunsAsUsual)
{
    const CToolResult result = runWithTimeout("quick.cs", "host.WriteLine(\"done\");", "30");
    EXPECT_EQ(result.exitCode, 0) << Describe(result);
    EXPECT_EQ(result.out, "done\n");
}

TEST(Timeout, IsAPositiveNumberOfSecondsForRunOnly)
{
    // Exit code 2 tells a refused argument from an interrupted script, which gives 4.
    for (const char* bad : { "0", "-1", "soon", "1e9" })
        EXPECT_EQ(runWithTimeout("quick.cs", "", bad).exitCode, 2) << bad;
    const CScratchDirectory scratch;
    scratch.Write("quick.cs", "");
    EXPECT_EQ(RunAmbrel({ "check", "--timeout", "1", "quick.cs" }, scratch.Path(), {}).exitCode, 2);
}

} // namespace
} // namespace ToolTests

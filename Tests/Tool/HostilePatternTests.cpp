// Script patterns that once ended or outlasted the process: under ambrel run --timeout each ends as
// interrupted, with the process alive.
#include <gtest/gtest.h>

#include "ToolRunner.h"

namespace ToolTests {
namespace {

struct CPatternCase {
    const char* file;
    const char* content;
};

// A try block and its finally block that both have no way out faulted the runtime's JIT.
const CPatternCase endlessPatterns[] = {
    { "finally.cs", "try { for (;;) { } } finally { for (;;) { } }\n" },
    { "thrown.cs", "try { throw new System.Exception(); } finally { for (;;) { } }\n" },
    { "nested.cs", "try { try { for (;;) { } } finally { for (;;) { } } } finally { while (true) { } }\n" },
    { "lambda.cs", "System.Action spin = () => { try { while (true) { } } finally { while (true) { } } };\nspin();\n" },
    { "goto.cs", "try { again: goto again; } finally { do { } while (true); }\n" },
    { "finally.vb", "Try\nDo\nLoop\nFinally\nDo\nLoop\nEnd Try\n" },
    { "thrown.vb", "Try\nThrow New System.Exception()\nFinally\nWhile True\nEnd While\nEnd Try\n" },
    { "lambda.vb", "Dim spin As System.Action = Sub()\nTry\nDo : Loop\nFinally\nDo : Loop\nEnd Try\nEnd Sub\nspin()\n" },
    { "finally.js", "try { for (;;) { } } finally { for (;;) { } }\n" },
    { "function.js", "function spin() { try { while (true) { } } finally { for (;;) { } } }\nspin();\n" },
    { "sleeps.cs", "while (true) System.Threading.Thread.Sleep(100000);\n" },
    { "sleeps.vb", "Do\nSystem.Threading.Thread.Sleep(100000)\nLoop\n" },
    { "sleeps.js", "while (true) System.Threading.Thread.Sleep(100000);\n" },
    { "lock.cs",
        "var o = new object();\nvar held = new System.Threading.ManualResetEventSlim();\n"
        "new System.Threading.Thread(() => { lock (o) { held.Set(); System.Threading.Thread.Sleep(-1); } }).Start();\n"
        "held.Wait();\nlock (o) { }\n" },
    { "lock.vb",
        "Dim o As New Object()\nDim held As New System.Threading.ManualResetEventSlim()\n"
        "Dim t As New System.Threading.Thread(Sub()\nSyncLock o\nheld.Set()\nSystem.Threading.Thread.Sleep(-1)\nEnd SyncLock\nEnd Sub)\n"
        "t.Start()\nheld.Wait()\nSyncLock o\nEnd SyncLock\n" },
};

TEST(HostilePatterns, EndAsInterruptedAtTheirTimeout)
{
    for (const CPatternCase& pattern : endlessPatterns) {
        const CScratchDirectory scratch;
        scratch.Write(pattern.file, pattern.content);
        const CToolResult result = RunAmbrel({ "run", "--timeout", "0.5", pattern.file }, scratch.Path(), {});
        EXPECT_EQ(result.exitCode, 4) << pattern.file << "\n" << Describe(result);
        EXPECT_EQ(result.err, std::string(pattern.file) + ": the script was interrupted after 0.5 s\n") << pattern.file;
    }
}

} // namespace
} // namespace ToolTests

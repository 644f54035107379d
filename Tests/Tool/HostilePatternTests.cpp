// Script patterns that once ended or outlasted the process: under ambrel run --timeout each ends as
// interrupted, with the process alive.
#include <gtest/gtest.h>

#include "ToolRunner.h"

namespace ToolTests {
namespace {

// One row of the script tables below. runPattern passes no language to the tool, so beside the
// text itself the extension of the name is what tells C#, Visual Basic and JScript apart: a new
// row needs the extension that fits its content.
struct CPatternCase {
    // Serves three times: as the file to write, as the tool's last argument, and as the label of a
    // failed expectation. The same name may stand in several tables, as finally.cs does.
    const char* file;
    const char* content;
};

// Runs the pattern, a whole source when it declares the class Main.
CToolResult runPattern(const CPatternCase& pattern, std::vector<std::string> arguments)
{
    // Made anew for each call, because the tables reuse names: lambda.cs is an endless loop in one
    // and a recursion in another. It lives until the function returns, so the script is there for
    // the whole run.
    const CScratchDirectory scratch;
    scratch.Write(pattern.file, pattern.content);
    const std::string content = pattern.content;
    // The search is by plain text and case, with one spelling for C# and one for Visual Basic.
    // "public static class Main" and "Public Class Main" both match and run as an assembly; a
    // snippet such as sleeps.cs has neither and runs without the option. A snippet that merely
    // mentioned the words in a string would be taken for a whole source too.
    if (content.find("class Main") != std::string::npos || content.find("Class Main") != std::string::npos)
        arguments.push_back("--assembly");
    // The bare name and not a full path: the timeout test compares standard error with a text that
    // begins with exactly this name.
    arguments.push_back(pattern.file);
    return RunAmbrel(arguments, scratch.Path(), {});
}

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
    { "finalizer.cs",
        "public class Spinner { ~Spinner() { while (true) { } } }\n"
        "public static class Main {\n  static void Make() { new Spinner(); }\n"
        "  public static void Execute() { Make(); System.GC.Collect(); System.GC.WaitForPendingFinalizers(); while (true) { } }\n}\n" },
    { "finalizer.vb",
        "Public Class Spinner\nProtected Overrides Sub Finalize()\nTry\nDo\nLoop\nFinally\nMyBase.Finalize()\nEnd Try\nEnd Sub\n"
        "End Class\nPublic Class Main\nShared Sub Make()\nDim s As New Spinner()\nEnd Sub\nPublic Shared Sub Execute()\nMake()\n"
        "System.GC.Collect()\nSystem.GC.WaitForPendingFinalizers()\nDo\nLoop\nEnd Sub\nEnd Class\n" },
};

// A finalizer that loops or sleeps is stopped after a bound of its own: the finalizer thread goes
// on with the others, and the script with them.
TEST(HostilePatterns, AFinalizerDoesNotHoldTheFinalizerThread)
{
    // The objects are made in Make and not in Execute, so that no local variable of a running
    // method keeps them alive when Collect is called. The runtime promises no order among the
    // three finalizers, so Later may run before, between or after the two that hang; its word has
    // to appear in any of these cases.
    const CPatternCase patterns[] = {
        { "finalizers.cs",
            "public class Spinner { ~Spinner() { while (true) { } } }\n"
            "public class Sleeper { ~Sleeper() { System.Threading.Thread.Sleep(-1); } }\n"
            "public class Later { ~Later() { System.Console.WriteLine(\"later\"); } }\n"
            "public static class Main {\n  static void Make() { new Spinner(); new Sleeper(); new Later(); }\n"
            "  public static void Execute() {\n    Make();\n    System.GC.Collect();\n    System.GC.WaitForPendingFinalizers();\n"
            "    System.Console.WriteLine(\"after\");\n  }\n}\n" },
        { "finalizers.vb",
            "Public Class Spinner\nProtected Overrides Sub Finalize()\nDo\nLoop\nEnd Sub\nEnd Class\n"
            "Public Class Sleeper\nProtected Overrides Sub Finalize()\nSystem.Threading.Thread.Sleep(-1)\nEnd Sub\nEnd Class\n"
            "Public Class Later\nProtected Overrides Sub Finalize()\nSystem.Console.WriteLine(\"later\")\nMyBase.Finalize()\nEnd Sub\n"
            "End Class\nPublic Class Main\nShared Sub Make()\nDim a As New Spinner(), b As New Sleeper(), c As New Later()\nEnd Sub\n"
            "Public Shared Sub Execute()\nMake()\nSystem.GC.Collect()\nSystem.GC.WaitForPendingFinalizers()\n"
            "System.Console.WriteLine(\"after\")\nEnd Sub\nEnd Class\n" },
    };
    // The scripts wait in WaitForPendingFinalizers, which returns when the queue is empty. A
    // finalizer that was never stopped would keep the script, and this test with it, from going
    // on.
    for (const CPatternCase& pattern : patterns) {
        // No --timeout here: what stops the finalizers has to work without a limit on the script.
        const CToolResult result = runPattern(pattern, { "run" });
        // A finalizer that had to be stopped is no failure of the script, which still ends with 0.
        EXPECT_EQ(result.exitCode, 0) << pattern.file << "\n" << Describe(result);
        EXPECT_NE(result.out.find("later"), std::string::npos) << pattern.file << "\n" << Describe(result);
        // Printed after the wait, so it shows that the script's own thread came through, while
        // "later" shows the same of the finalizer thread.
        EXPECT_NE(result.out.find("after"), std::string::npos) << pattern.file << "\n" << Describe(result);
    }
}

// Two things are checked for each pattern: the exit code, which tells an interruption from a
// script that failed, and the message, which a process ended by a signal could not have written.
TEST(HostilePatterns, EndAsInterruptedAtTheirTimeout)
{
    // The rows run one after another and each uses up its limit, so a new row adds at least half a
    // second to the test.
    for (const CPatternCase& pattern : endlessPatterns) {
        const CToolResult result = runPattern(pattern, { "run", "--timeout", "0.5" });
        // 4 stands for an interrupted script here; a script that ends by an exception gives 3 in
        // the recursion test below.
        EXPECT_EQ(result.exitCode, 4) << pattern.file << "\n" << Describe(result);
        // The whole of standard error is compared, so a stack trace or a runtime message beside
        // the expected line fails the row. For goto.cs the text is "goto.cs: the script was
        // interrupted after 0.5 s", with the limit printed as it was given.
        EXPECT_EQ(result.err, std::string(pattern.file) + ": the script was interrupted after 0.5 s\n") << pattern.file;
    }
}

// What sets the guard's state is the component's alone: script code that tries to switch the guard
// off does not compile, or fails at the late-bound call, and never goes on unguarded.
TEST(HostilePatterns, ScriptCodeCannotSwitchTheGuardOff)
{
    // Each script tries the member first and prints afterwards, so the printed words would mean
    // that the attempt went through. late.js puts the class into a variable first, which takes the
    // assignment through a different path than the direct one in state.js.
    const CPatternCase attempts[] = {
        { "state.cs", "Ambrel.Guard.ScriptGuard.Current = null;\nSystem.Console.Write(\"switched off\");\n" },
        { "attach.cs", "Ambrel.Guard.ScriptFinalizers.Attach(o => null, s => { });\nSystem.Console.Write(\"switched off\");\n" },
        { "state.vb", "Ambrel.Guard.ScriptGuard.Current = Nothing\nSystem.Console.Write(\"switched off\")\n" },
        { "state.js", "Ambrel.Guard.ScriptGuard.Current = null;\nSystem.Console.Write(\"switched off\");\n" },
        { "late.js", "var guard = Ambrel.Guard.ScriptGuard;\nguard.Current = null;\nSystem.Console.Write(\"switched off\");\n" },
    };
    for (const CPatternCase& attempt : attempts) {
        const CToolResult result = runPattern(attempt, { "run" });
        // Any code but 0 will do, since a compile error and an exception at run time need not give
        // the same one.
        EXPECT_NE(result.exitCode, 0) << attempt.file << "\n" << Describe(result);
        // A misspelt namespace or class would make the script fail as well and prove nothing. The
        // quoted member name shows that the failure is about the member itself: 'Attach' for
        // attach.cs, 'Current' for the others.
        const bool namesTheMember = result.err.find("'Current'") != std::string::npos || result.err.find("'Attach'") != std::string::npos;
        EXPECT_TRUE(namesTheMember) << attempt.file << "\n" << Describe(result);
        // Catches a script that fails in the end but had already gone past the attempt.
        EXPECT_EQ(result.out.find("switched off"), std::string::npos) << attempt.file << "\n" << Describe(result);
    }
}

// Endless recursion through every kind of member, and through handlers, which run on top of the
// exception they handle: each ends in the guard's exception, with the process alive.
const CPatternCase recursions[] = {
    { "catch.cs", "int F(int n) { try { return F(n + 1) + 1; } catch (System.Exception) { return F(n + 1); } }\nF(0);\n" },
    { "rethrow.cs", "int F(int n) { try { return F(n + 1) + 1; } catch { throw; } }\nF(0);\n" },
    { "wrap.cs",
        "int F(int n) { try { return F(n + 1) + 1; } catch (System.Exception e) { throw new System.Exception(\"wrap\", e); } }\n"
        "F(0);\n" },
    { "finally.cs", "int F(int n) { try { return F(n + 1) + 1; } finally { F(n + 1); } }\nF(0);\n" },
    { "filter.cs", "int F(int n) { try { return F(n + 1) + 1; } catch (System.Exception) when (F(n + 1) > 0) { return 0; } }\nF(0);\n" },
    { "lambda.cs", "System.Func<int, int> f = null;\nf = n => f(n + 1) + 1;\nf(0);\n" },
    { "call.cs", "System.Func<int, int> f = null;\nf = n => f(n + 1);\nf(0);\n" },
    { "invoke.cs", "System.Action<int> a = null;\na = n => a.Invoke(n + 1);\na(0);\n" },
    { "element.cs", "var box = new System.Func<int, int>[1];\nbox[0] = n => box[0](n + 1);\nbox[0](0);\n" },
    { "assign.cs", "int x = 0;\nSystem.Func<int, int> f = null;\nf = n => x = f(n + 1);\nf(0);\n" },
    { "new.cs",
        "System.Func<int, object> f = null;\nf = n => new System.Collections.Generic.List<object> { f(n + 1) };\nf(0);\n" },
    { "field.cs",
        "public static class Main {\n  static System.Func<int, int> F = n => F(n + 1);\n"
        "  public static void Execute() { F(0); }\n}\n" },
    { "property.cs", "public static class Main {\n  static int P => P + 1;\n  public static void Execute() { System.Console.Write(P); }\n}\n" },
    { "indexer.cs",
        "public class Main {\n  int this[int i] => this[i + 1];\n  public static void Execute() { System.Console.Write(new Main()[0]); }\n}\n" },
    { "operator.cs",
        "public class Main {\n  public static Main operator +(Main a, Main b) => a + b;\n"
        "  public static void Execute() { var m = new Main() + new Main(); }\n}\n" },
    { "catch.vb",
        "Public Class Main\nShared Function F(n As Integer) As Integer\nTry\nReturn F(n + 1) + 1\nCatch ex As System.Exception\n"
        "Return F(n + 1)\nEnd Try\nEnd Function\nPublic Shared Sub Execute()\nF(0)\nEnd Sub\nEnd Class\n" },
    { "finally.vb",
        "Public Class Main\nShared Function F(n As Integer) As Integer\nTry\nReturn F(n + 1) + 1\nFinally\nF(n + 1)\nEnd Try\n"
        "End Function\nPublic Shared Sub Execute()\nF(0)\nEnd Sub\nEnd Class\n" },
    { "lambda.vb", "Dim f As System.Func(Of Integer, Integer) = Nothing\nf = Function(n) f(n + 1) + 1\nf(0)\n" },
    { "property.vb",
        "Public Class Main\nShared ReadOnly Property P As Integer\nGet\nReturn Main.P + 1\nEnd Get\nEnd Property\n"
        "Public Shared Sub Execute()\nSystem.Console.Write(P)\nEnd Sub\nEnd Class\n" },
    { "catch.js", "function f(n) { try { return f(n + 1) + 1; } catch (e) { return f(n + 1); } }\nf(0);\n" },
    { "finally.js", "function f(n) { try { return f(n + 1) + 1; } finally { f(n + 1); } }\nf(0);\n" },
    { "closure.js", "var f = function (n) { return f(n + 1) + 1; };\nf(0);\n" },
};

// The scripts run without a time limit, so the recursion has to end by itself. The rows with
// handlers ask for more than a limit on depth: in catch.cs a level calls F in the try block and
// once more in the handler, so the calls double with each level, and 20 levels would already make
// about a million. finally.cs and filter.cs branch in the same way.
TEST(HostilePatterns, EndlessRecursionEndsInTheGuardsException)
{
    for (const CPatternCase& pattern : recursions) {
        const CToolResult result = runPattern(pattern, { "run" });
        // 3 means that the script ended by an exception. A real stack overflow cannot be caught in
        // .NET and takes the process down, which would give another code.
        EXPECT_EQ(result.exitCode, 3) << pattern.file << "\n" << Describe(result);
        // Looked for anywhere in the text, because the exception need not be the outermost:
        // wrap.cs puts it into a new System.Exception at the levels it passes.
        EXPECT_NE(result.err.find("InsufficientExecutionStackException"), std::string::npos) << pattern.file << "\n" << Describe(result);
    }
}

} // namespace
} // namespace ToolTests

// Stopping scripts through IScriptControl: every loop kind of each language, scripts that catch
// everything, runaway recursion, compiles in progress, and the domain afterwards.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "TestAutomationObject.h"
#include "TestEnvironment.h"

namespace AmbrelTests {
namespace {

using namespace std::chrono_literals;

const CUnicodeString none;

using testing::HasSubstr;

// Gives each test a host object and a domain of its own. A test compiles and loads a script with
// procedure() or visualBasicMain(), then runs it with execute(), which turns the outcome into
// text, or with executeAndInterrupt(), which also stops it from the outside. What the script did
// is read from host.log, and host.onLog lets a test act at the moment of a Log call.
struct Interrupt : testing::Test {
    // Declared first so that it outlives the domain, which releases its wrapper when it unloads.
    CTestAutomationObject host;
    CPtr<IDomain> domain = Service().CreateDomain(U("interrupt"));

    // Reaches the second interface of the same domain object by a cast across. The result is
    // dereferenced unchecked, so it must not be called once a test has set domain to null.
    IScriptControl& control() { return *dynamic_cast<IScriptControl*>(domain.Ptr()); }

    // The script's one parameter is the host object, reached late-bound as "host".
    CPtr<IAssembly> procedure(TDotNetLanguage language, const std::string& body)
    {
        CPtr<ICompilerParams> params = Service().CreateCompilerParams(language);
        params->AddScriptParam(ScriptParam("host", VT_DISPATCH, "System", "Object"));
        CArray<CCompilerError> errors;
        // An empty path is the sign of a failed compile. The failure is then recorded with the
        // compiler's messages and a null pointer is returned, so callers that go on to dereference
        // the result assert it first.
        const CUnicodeString path = domain->CompileProcedure(U(body), params.Ptr(), errors);
        EXPECT_FALSE(path.IsEmpty()) << Describe(errors);
        return path.IsEmpty() ? CPtr<IAssembly>() : domain->LoadAssemblyNoLock(path, none, none);
    }

    // A VB class Main whose Execute takes the host object.
    CPtr<IAssembly> visualBasicMain(const std::string& source)
    {
        // Needs no script parameter, unlike procedure(), because the source declares Execute and
        // its host argument itself.
        CArray<CCompilerError> errors;
        const CUnicodeString path
            = domain->CompileAssembly(U(source), Service().CreateCompilerParams(DNL_VisualBasic).Ptr(), errors);
        EXPECT_FALSE(path.IsEmpty()) << Describe(errors);
        return path.IsEmpty() ? CPtr<IAssembly>() : domain->LoadAssemblyNoLock(path, none, none);
    }

    // Runs the script on the calling thread and returns the text of what it threw, or "no
    // exception" if it ended normally.
    std::string execute(IAssembly& script)
    {
        CArray<CComVariant> arguments;
        // The cast makes the argument an IDispatch pointer, matching the VT_DISPATCH parameter
        // that procedure() declares.
        arguments.Add(CComVariant(static_cast<IDispatch*>(&host)));
        return FailureOf([&] { script.Execute(arguments); });
    }

    // Whether a finally block of the last script said it ran; asks a script of its own, as the
    // interrupted one can call the host no more.
    bool finallyRan()
    {
        // The value in the AppDomain carries the mark from one script to the next. This script
        // logs it, or "no" if it is absent, and then clears it, so the next case does not see an
        // old "yes".
        const CPtr<IAssembly> check = procedure(DNL_CSharp,
            "((dynamic)host).Log(System.AppDomain.CurrentDomain.GetData(\"finally ran\") as string ?? \"no\");\r\n"
            "System.AppDomain.CurrentDomain.SetData(\"finally ran\", null);");
        // The order matters: the script is run only if it compiled, and the last log entry is its
        // answer only if it ran without an exception.
        return check && execute(*check) == "no exception" && host.log.back() == u"yes";
    }

    // Runs the script on a thread of its own, interrupts it once it has logged "started" and
    // returns what its Execute threw.
    std::string executeAndInterrupt(IAssembly& script)
    {
        // Set on the script's thread and polled on this one, hence atomic.
        std::atomic<bool> started = false;
        host.onLog = [&] {
            if (host.log.back() == u"started")
                started = true;
        };
        // The async policy forces a real thread; a deferred task would not start until its result
        // was asked for, and the loop below would wait for it in vain. The future is declared
        // after started, so it is destroyed, and its task waited for, first.
        std::future<std::string> outcome = std::async(std::launch::async, [&] { return execute(script); });
        // Also ends when the script finishes without logging "started", for example because it
        // threw early; its outcome is then returned instead of the test hanging here.
        while (!started && outcome.wait_for(1ms) == std::future_status::timeout) {
        }
        control().Interrupt();
        if (outcome.wait_for(20s) != std::future_status::ready) {
            ADD_FAILURE() << "the script did not stop";
            // Returning is not possible with the script still running: the destructor of a future
            // from std::async waits for its task, so the test would hang without a message.
            std::abort();
        }
        return outcome.get();
    }
};

// One script to be interrupted, used for the endless loops and for the blocking waits alike.
struct CLoopCase {
    const char* name;
    TDotNetLanguage language;
    const char* body;
    // Its finally block runs, which the script after it sees.
    bool runsFinally;
};

// Each body logs "started" just before it begins to spin, as that is the signal
// executeAndInterrupt() waits for. The VB For with Step 0 stays at 0 and so does not reach its end
// value of 1. The lambda and function cases spin outside the main body. The cases that catch
// everything put the catch inside an outer loop, so a script that could swallow the interrupt
// would go on spinning. With On Error and Resume, the handler would likewise carry on or repeat
// the statement that failed.
const CLoopCase loopCases[] = {
    { "C# while", DNL_CSharp, "((dynamic)host).Log(\"started\");\r\nwhile (true) { }", false },
    { "C# for", DNL_CSharp, "((dynamic)host).Log(\"started\");\r\nfor (;;) ;", false },
    { "C# do", DNL_CSharp, "((dynamic)host).Log(\"started\");\r\nint i = 0;\r\ndo i++; while (true);", false },
    { "C# goto", DNL_CSharp, "((dynamic)host).Log(\"started\");\r\nagain:\r\ngoto again;", false },
    { "C# foreach", DNL_CSharp,
        "System.Collections.Generic.IEnumerable<int> All() { for (int i = 0; ; i++) yield return i; }\r\n"
        "((dynamic)host).Log(\"started\");\r\nforeach (int i in All()) { }",
        false },
    { "C# catch everything", DNL_CSharp,
        "((dynamic)host).Log(\"started\");\r\n"
        "while (true) { try { while (true) { } } catch (System.Exception) { } catch { } }",
        false },
    { "C# filter and finally", DNL_CSharp,
        "((dynamic)host).Log(\"started\");\r\n"
        "try { for (;;) { try { } catch (System.Exception e) when (e != null) { } } }\r\n"
        "finally { System.AppDomain.CurrentDomain.SetData(\"finally ran\", \"yes\"); }",
        true },
    { "C# lambda", DNL_CSharp,
        "System.Action spin = () => { while (true) { } };\r\n((dynamic)host).Log(\"started\");\r\nspin();", false },
    { "VB Do Loop", DNL_VisualBasic, "host.Log(\"started\")\r\nDo\r\nLoop", false },
    { "VB While", DNL_VisualBasic, "host.Log(\"started\")\r\nWhile True\r\nEnd While", false },
    { "VB For", DNL_VisualBasic, "host.Log(\"started\")\r\nFor i As Integer = 0 To 1 Step 0\r\nNext", false },
    { "VB GoTo", DNL_VisualBasic, "host.Log(\"started\")\r\nAgain:\r\nGoTo Again", false },
    { "VB catch everything", DNL_VisualBasic,
        "host.Log(\"started\")\r\nDo\r\nTry\r\nDo : Loop\r\nCatch ex As System.Exception\r\nCatch\r\nEnd Try\r\nLoop", false },
    { "VB finally", DNL_VisualBasic,
        "host.Log(\"started\")\r\nTry\r\nDo While True\r\nLoop\r\nFinally\r\nSystem.AppDomain.CurrentDomain.SetData(\"finally ran\", \"yes\")\r\nEnd Try", true },
    { "VB On Error Resume Next, Do Loop", DNL_VisualBasic,
        "On Error Resume Next\r\nhost.Log(\"started\")\r\nDo\r\nLoop", false },
    { "VB On Error Resume Next, While", DNL_VisualBasic,
        "On Error Resume Next\r\nhost.Log(\"started\")\r\nWhile True\r\nEnd While", false },
    { "VB On Error Resume Next, For", DNL_VisualBasic,
        "On Error Resume Next\r\nhost.Log(\"started\")\r\nFor i As Integer = 0 To 1 Step 0\r\nNext", false },
    { "VB On Error Resume Next, GoTo", DNL_VisualBasic,
        "On Error Resume Next\r\nhost.Log(\"started\")\r\nAgain:\r\nGoTo Again", false },
    { "VB On Error GoTo, Resume Next", DNL_VisualBasic,
        "On Error GoTo Handler\r\nhost.Log(\"started\")\r\nDo\r\nLoop\r\nHandler:\r\nResume Next", false },
    { "VB On Error GoTo, Resume", DNL_VisualBasic,
        "Dim spin As System.Action = Sub()\r\nDo : Loop\r\nEnd Sub\r\n"
        "On Error GoTo Handler\r\nhost.Log(\"started\")\r\nspin()\r\nHandler:\r\nResume", false },
    { "JScript for", DNL_JScript, "host.Log(\"started\");\r\nfor (;;) { }", false },
    { "JScript while", DNL_JScript, "host.Log(\"started\");\r\nvar n = 0;\r\nwhile (true) n++;", false },
    { "JScript do", DNL_JScript, "host.Log(\"started\");\r\ndo { } while (true);", false },
    { "JScript catch everything", DNL_JScript,
        "host.Log(\"started\");\r\nwhile (true) { try { for (;;) { } } catch (e) { } }", false },
    { "JScript finally", DNL_JScript,
        "host.Log(\"started\");\r\ntry { while (true) { } } finally { System.AppDomain.CurrentDomain.SetData(\"finally ran\", \"yes\"); }", true },
    { "JScript function", DNL_JScript,
        "function spin() { for (var i = 0; ; i++) { } }\r\nhost.Log(\"started\");\r\nspin();", false },
};

// All cases share one domain, so each also shows that the interrupt before it did not spoil the
// domain for the next script.
TEST_F(Interrupt, StopsEveryLoopOfEveryLanguageAndCannotBeCaught)
{
    for (const CLoopCase& loop : loopCases) {
        SCOPED_TRACE(loop.name);
        // Empties the log so that "started" from the case before is not taken for this one's.
        host.log.clear();
        const CPtr<IAssembly> script = procedure(loop.language, loop.body);
        ASSERT_TRUE(script);
        const std::string failure = executeAndInterrupt(*script);
        EXPECT_THAT(failure, HasSubstr("ScriptInterruptedException: The script was interrupted."));
        // Called for the cases that expect false as well: it proves that a fresh script still runs
        // after the interrupt, and it clears the mark.
        EXPECT_EQ(finallyRan(), loop.runsFinally);
    }
}

// A timeout of -1 waits for ever, and 100000 ms is 100 s, well past the 20 s that
// executeAndInterrupt() allows, so no case can pass by sitting out its wait. In the lock cases the
// helper thread signals held from inside the lock and the script waits for that before it logs, so
// its own lock attempt is certain to block. The finally that waits again sets its mark before the
// second wait, which has to be ended too.
const CLoopCase waitCases[] = {
    { "C# Sleep", DNL_CSharp, "((dynamic)host).Log(\"started\");\r\nSystem.Threading.Thread.Sleep(-1);", false },
    { "C# sleep loop that catches everything", DNL_CSharp,
        "((dynamic)host).Log(\"started\");\r\n"
        "while (true) { try { System.Threading.Thread.Sleep(100000); } catch (System.Exception) { } catch { } }",
        false },
    { "C# Join", DNL_CSharp,
        "var t = new System.Threading.Thread(() => System.Threading.Thread.Sleep(-1));\r\nt.Start();\r\n"
        "((dynamic)host).Log(\"started\");\r\nt.Join();",
        false },
    { "C# Monitor.Wait", DNL_CSharp,
        "var o = new object();\r\n((dynamic)host).Log(\"started\");\r\nlock (o) System.Threading.Monitor.Wait(o);", false },
    { "C# lock held by a sleeping thread", DNL_CSharp,
        "var o = new object();\r\nvar held = new System.Threading.ManualResetEventSlim();\r\n"
        "new System.Threading.Thread(() => { lock (o) { held.Set(); System.Threading.Thread.Sleep(-1); } }).Start();\r\n"
        "held.Wait();\r\n((dynamic)host).Log(\"started\");\r\nlock (o) { }",
        false },
    { "C# wait handle", DNL_CSharp,
        "((dynamic)host).Log(\"started\");\r\nnew System.Threading.ManualResetEvent(false).WaitOne();", false },
    { "C# Task.Wait", DNL_CSharp,
        "((dynamic)host).Log(\"started\");\r\nSystem.Threading.Tasks.Task.Delay(-1).Wait();", false },
    { "C# SemaphoreSlim", DNL_CSharp,
        "((dynamic)host).Log(\"started\");\r\nnew System.Threading.SemaphoreSlim(0).Wait();", false },
    { "C# a finally that waits again", DNL_CSharp,
        "((dynamic)host).Log(\"started\");\r\n"
        "try { System.Threading.Thread.Sleep(-1); } finally { System.AppDomain.CurrentDomain.SetData(\"finally ran\", \"yes\"); System.Threading.Thread.Sleep(-1); }",
        true },
    { "VB Sleep", DNL_VisualBasic, "host.Log(\"started\")\r\nSystem.Threading.Thread.Sleep(-1)", false },
    { "VB sleep loop that catches everything", DNL_VisualBasic,
        "host.Log(\"started\")\r\nDo\r\nTry\r\nSystem.Threading.Thread.Sleep(100000)\r\nCatch\r\nEnd Try\r\nLoop", false },
    { "VB SyncLock held by a sleeping thread", DNL_VisualBasic,
        "Dim o As New Object()\r\nDim held As New System.Threading.ManualResetEventSlim()\r\n"
        "Dim t As New System.Threading.Thread(Sub()\r\nSyncLock o\r\nheld.Set()\r\nSystem.Threading.Thread.Sleep(-1)\r\n"
        "End SyncLock\r\nEnd Sub)\r\nt.Start()\r\nheld.Wait()\r\nhost.Log(\"started\")\r\nSyncLock o\r\nEnd SyncLock",
        false },
    { "JScript Sleep", DNL_JScript, "host.Log(\"started\");\r\nSystem.Threading.Thread.Sleep(-1);", false },
    { "JScript sleep loop that catches everything", DNL_JScript,
        "host.Log(\"started\");\r\nwhile (true) { try { System.Threading.Thread.Sleep(100000); } catch (e) { } }", false },
    { "JScript wait handle", DNL_JScript,
        "host.Log(\"started\");\r\nnew System.Threading.ManualResetEvent(false).WaitOne();", false },
};

// A blocking wait ends at once; the code after it does not run.
TEST_F(Interrupt, EndsEveryKindOfBlockingWait)
{
    for (const CLoopCase& wait : waitCases) {
        SCOPED_TRACE(wait.name);
        host.log.clear();
        const CPtr<IAssembly> script = procedure(wait.language, wait.body);
        ASSERT_TRUE(script);
        // A wait that is not ended makes this call abort the run after 20 s, so reaching the next
        // line means that the script's thread came back.
        const std::string failure = executeAndInterrupt(*script);
        EXPECT_THAT(failure, HasSubstr("ScriptInterruptedException: The script was interrupted."));
        EXPECT_EQ(finallyRan(), wait.runsFinally);
    }
}

// Once Interrupt() has returned, the script's next call into a host object throws the interrupt
// instead, in straight-line code too.
TEST_F(Interrupt, NoCallReachesTheHostAfterTheInterruptReturned)
{
    // Interrupts while the script is still inside its first Log call, so Interrupt() has returned
    // before the script can make its second. This fixes the order without a second thread or any
    // timing.
    host.onLog = [&] {
        if (host.log.back() == u"first")
            control().Interrupt();
    };
    const struct {
        const char* name;
        TDotNetLanguage language;
        // In the last case the script catches what the second call throws; the third call must be
        // refused as well, so one caught exception does not use up the interrupt.
        const char* body;
    } cases[] = {
        { "C#", DNL_CSharp, "((dynamic)host).Log(\"first\");\r\n((dynamic)host).Log(\"second\");" },
        { "VB", DNL_VisualBasic, "host.Log(\"first\")\r\nhost.Log(\"second\")" },
        { "JScript", DNL_JScript, "host.Log(\"first\");\r\nhost.Log(\"second\");" },
        { "C# catching everything", DNL_CSharp,
            "((dynamic)host).Log(\"first\");\r\ntry { ((dynamic)host).Log(\"second\"); } catch { }\r\n"
            "((dynamic)host).Log(\"third\");" },
    };
    for (const auto& script : cases) {
        SCOPED_TRACE(script.name);
        // The whole log is compared below, so entries of the case before have to go.
        host.log.clear();
        const CPtr<IAssembly> assembly = procedure(script.language, script.body);
        ASSERT_TRUE(assembly);
        EXPECT_THAT(execute(*assembly), HasSubstr("The script was interrupted."));
        // Exact equality shows that neither "second" nor "third" got through to the host.
        EXPECT_EQ(host.log, std::vector<std::u16string> { u"first" });
    }
}

// An interrupt that found the script in a host call, not in a wait, is not left pending for the
// host's thread: its next script and the thread pool wait as usual.
TEST_F(Interrupt, LeavesNoInterruptPendingOnTheThread)
{
    // The interrupt comes while the thread is busy in a host call. A .NET thread interrupted when
    // it is not waiting keeps that interrupt for its next wait, which is what must not be left
    // behind here.
    host.onLog = [&] {
        if (host.log.back() == u"started")
            control().Interrupt();
    };
    const CPtr<IAssembly> spinner = procedure(DNL_CSharp, "((dynamic)host).Log(\"started\");\r\nwhile (true) { }");
    ASSERT_TRUE(spinner);
    EXPECT_THAT(execute(*spinner), HasSubstr("The script was interrupted."));
    // The first Sleep waits on the very thread that ran the spinner, since execute() stays on the
    // calling thread; the task adds a wait on the pool and one for the task itself. A leftover
    // interrupt would end one of them with an exception before "done" is logged.
    const CPtr<IAssembly> waiter = procedure(DNL_CSharp,
        "System.Threading.Thread.Sleep(1);\r\n"
        "System.Threading.Tasks.Task.Run(() => System.Threading.Thread.Sleep(1)).Wait();\r\n"
        "((dynamic)host).Log(\"done\");");
    ASSERT_TRUE(waiter);
    EXPECT_EQ(execute(*waiter), "no exception");
    EXPECT_EQ(host.log.back(), u"done");
}

// A VB method with On Error leaves at its next loop check; its callers stop as usual.
TEST_F(Interrupt, StopsVisualBasicMethodsWithOnError)
{
    // Spin resumes after errors, so an exception raised in it would be swallowed there, and
    // Execute calls it again on every turn. The run can therefore end only if the interrupt stops
    // Execute as well as the inner loop.
    const CPtr<IAssembly> script = visualBasicMain("Public Class Main\r\n"
                                                   "Public Shared Sub Execute(host As Object)\r\n"
                                                   "host.Log(\"started\")\r\n"
                                                   "Do\r\nSpin()\r\nLoop\r\n"
                                                   "End Sub\r\n"
                                                   "Shared Function Spin() As Integer\r\n"
                                                   "On Error Resume Next\r\n"
                                                   "Do\r\nLoop\r\n"
                                                   "End Function\r\n"
                                                   "End Class\r\n");
    ASSERT_TRUE(script);
    const std::string failure = executeAndInterrupt(*script);
    EXPECT_THAT(failure, HasSubstr("ScriptInterruptedException: The script was interrupted."));
}

TEST_F(Interrupt, TheDomainRunsAgainAndUnloadsCompletely)
{
    // Taken before any script runs, so that the comparison at the end covers this test's domain
    // alone.
    const int alreadyAlive = LiveUnloadedContexts();
    {
        // The scope releases both assemblies before the domain goes; a loaded assembly would keep
        // the domain alive and the count at the end would be off.
        const CPtr<IAssembly> spin = procedure(DNL_CSharp, "((dynamic)host).Log(\"started\");\r\nwhile (true) { }");
        executeAndInterrupt(*spin);
        const CPtr<IAssembly> quick = procedure(DNL_CSharp, "((dynamic)host).Log(\"again\");");
        EXPECT_EQ(execute(*quick), "no exception");
        EXPECT_EQ(host.log.back(), u"again");
    }
    // Drops the fixture's own reference, the last one the test holds, so the domain can unload now
    // and not first when the fixture is destroyed.
    domain = nullptr;
    EXPECT_EQ(LiveUnloadedContexts(), alreadyAlive);
}

TEST_F(Interrupt, WithNothingRunningDoesNothingAndIsNotRemembered)
{
    // Twice, so that repeated calls on an idle domain are covered as well.
    control().Interrupt();
    control().Interrupt();
    // The script has both a loop and host calls, the places where a remembered interrupt would
    // show. Counting from 1 to 3 must give exactly three log entries.
    const CPtr<IAssembly> quick = procedure(DNL_VisualBasic, "For i As Integer = 1 To 3\r\nhost.Log(\"turn\")\r\nNext");
    EXPECT_EQ(execute(*quick), "no exception");
    EXPECT_EQ(host.log.size(), 3u);
}

// Interrupted from inside a host call: the script stops as soon as its own code runs again.
TEST_F(Interrupt, AScriptInAHostCallStopsWhenItsCodeRunsAgain)
{
    // Log is called once, so there is one interrupt, made before the call returns. The endless
    // loop after it makes no host call, so the stop has to come from the loop itself.
    host.onLog = [&] { control().Interrupt(); };
    const CPtr<IAssembly> script = procedure(DNL_CSharp, "((dynamic)host).Log(\"x\");\r\nwhile (true) { }");
    EXPECT_THAT(execute(*script), HasSubstr("The script was interrupted."));
}

TEST_F(Interrupt, EndlessRecursionIsACatchableExceptionInEveryLanguage)
{
    // In the C# and JScript functions and the VB lambda, the + 1 after the inner call keeps the
    // caller's frame in use, so the call cannot be turned into a jump and the stack really grows.
    // None of them has an end condition.
    const struct {
        const char* name;
        TDotNetLanguage language;
        const char* body;
    } cases[] = {
        { "C#", DNL_CSharp, "int F(int n) { return F(n + 1) + 1; }\r\nF(0);" },
        { "C# expression body", DNL_CSharp, "int F(int n) => F(n + 1) + 1;\r\nF(0);" },
        { "VB", DNL_VisualBasic,
            "Dim f As System.Func(Of Integer, Integer) = Nothing\r\n"
            "f = Function(n As Integer)\r\nReturn f(n + 1) + 1\r\nEnd Function\r\nf(0)" },
        { "JScript", DNL_JScript, "function f(n) { return f(n + 1) + 1; }\r\nf(0);" },
    };
    for (const auto& recursion : cases) {
        SCOPED_TRACE(recursion.name);
        const CPtr<IAssembly> script = procedure(recursion.language, recursion.body);
        ASSERT_TRUE(script);
        // The .NET exception for a nearly full stack, which can be caught; a real stack overflow
        // would end the whole test process.
        EXPECT_THAT(execute(*script), HasSubstr("InsufficientExecutionStackException"));
    }
    // Each caller's handler takes the exception of the callee's entry check and returns.
    const CPtr<IAssembly> resumed = visualBasicMain("Public Class Main\r\n"
                                                    "Public Shared Sub Execute(host As Object)\r\n"
                                                    "Deeper(0)\r\n"
                                                    "End Sub\r\n"
                                                    "Shared Function Deeper(n As Integer) As Integer\r\n"
                                                    "On Error Resume Next\r\n"
                                                    "Return Deeper(n + 1) + 1\r\n"
                                                    "End Function\r\n"
                                                    "End Class\r\n");
    ASSERT_TRUE(resumed);
    // Deeper has On Error Resume Next at every level, so the exception is absorbed on the way up
    // and Execute finishes normally.
    EXPECT_EQ(execute(*resumed), "no exception");
    // An ordinary catch by type must be able to take this exception and then call the host, in
    // contrast to an interrupt, after which the host is out of reach.
    const CPtr<IAssembly> caught = procedure(DNL_CSharp,
        "int F(int n) { return F(n + 1) + 1; }\r\n"
        "try { F(0); } catch (System.InsufficientExecutionStackException) { ((dynamic)host).Log(\"caught\"); }");
    EXPECT_EQ(execute(*caught), "no exception");
    EXPECT_EQ(host.log.back(), u"caught");
}

TEST_F(Interrupt, CancelsACompileInProgress)
{
    // Makes the compile long enough to be caught in progress. Each of the 4000 blocks declares a
    // variable of its own; for i = 2 it is { int v2 = 2; System.Console.Write(v2 * 2 +
    // "x".Length); }.
    std::string body;
    for (int i = 0; i < 4000; ++i)
        body += "{ int v" + std::to_string(i) + " = " + std::to_string(i) + "; System.Console.Write(v" + std::to_string(i)
            + " * 2 + \"x\".Length); }\r\n";
    const CPtr<ICompilerParams> params = Service().CreateCompilerParams(DNL_CSharp);
    // A cached compile would have nothing left to cancel.
    dynamic_cast<ICompileOptions*>(params.Ptr())->SetUsesCompileCache(false);
    // Filled on the compile's thread and read here only after path.get() has returned, so it needs
    // no lock.
    CArray<CCompilerError> errors;
    // Declared after body, params and errors, which the lambda uses by reference: the future is
    // destroyed first and waits for its task, so they outlive the compile on every way out.
    std::future<CUnicodeString> path = std::async(std::launch::async,
        [&] { return domain->CompileProcedure(U(body), params.Ptr(), errors); });
    // Interrupts again about every millisecond until the compile ends. An interrupt with nothing
    // running is not remembered, so a single call made before the compile had begun would be lost.
    while (path.wait_for(1ms) == std::future_status::timeout)
        control().Interrupt();
    EXPECT_TRUE(path.get().IsEmpty());
    // Asserted, not just expected, because the next line reads the first element.
    ASSERT_EQ(errors.Size(), 1) << Describe(errors);
    EXPECT_THAT(Utf8(errors[0].message), HasSubstr("The compile was cancelled")) << Describe(errors);
}

} // namespace
} // namespace AmbrelTests

// Code a script starts for itself (threads, pool work items, timers, tasks, async void methods):
// its unhandled exceptions end only that code and reach the host's warning handler; interrupting
// or unloading the domain stops it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/DotNetRuntime.h"
#include "Runtime/ManagedConversion.h"
#include "TestAutomationObject.h"
#include "TestEnvironment.h"

namespace AmbrelTests {
namespace {

using namespace std::chrono_literals;

const CUnicodeString none;

using testing::HasSubstr;
using testing::Not;

struct StartedCode : testing::Test {
    CWarningRecorder recorder;
    CPtr<IDomain> domain = Service().CreateDomain(U("started"));

    IScriptControl& control() { return *dynamic_cast<IScriptControl*>(domain.Ptr()); }

    CPtr<IAssembly> load(const CUnicodeString& path, const CArray<CCompilerError>& errors)
    {
        EXPECT_FALSE(path.IsEmpty()) << Describe(errors);
        return path.IsEmpty() ? CPtr<IAssembly>() : domain->LoadAssemblyNoLock(path, none, none);
    }

    CPtr<IAssembly> procedure(TDotNetLanguage language, const std::string& body)
    {
        CArray<CCompilerError> errors;
        return load(domain->CompileProcedure(U(body), Service().CreateCompilerParams(language).Ptr(), errors), errors);
    }

    // A C# class Main whose Execute takes one string.
    CPtr<IAssembly> main(const std::string& source)
    {
        CArray<CCompilerError> errors;
        return load(domain->CompileAssembly(U(source), Service().CreateCompilerParams(DNL_CSharp).Ptr(), errors), errors);
    }

    static std::string execute(IAssembly& script, const char16_t* argument = nullptr)
    {
        CArray<CComVariant> arguments;
        if (argument != nullptr)
            arguments.Add(CComVariant(argument));
        return FailureOf([&] { script.Execute(arguments); });
    }
};

TEST_F(StartedCode, AnUnhandledExceptionEndsOnlyItsThreadAndReachesTheHost)
{
    const struct {
        const char* name;
        TDotNetLanguage language;
        const char* body;
        const char* exception;
        const char* heading;
    } cases[] = {
        { "thread", DNL_CSharp,
            "var thread = new System.Threading.Thread(() =>\r\n"
            "    throw new System.InvalidOperationException(\"on a thread\"));\r\n"
            "thread.Start();\r\nthread.Join();",
            "System.InvalidOperationException: on a thread", "A thread of a script" },
        { "pool work item", DNL_CSharp,
            "System.Threading.ThreadPool.QueueUserWorkItem(_ =>\r\n"
            "    throw new System.InvalidOperationException(\"in a work item\"));",
            "System.InvalidOperationException: in a work item", "A thread of a script" },
        { "timer", DNL_CSharp,
            "var fired = new System.Threading.ManualResetEventSlim(); var timer = new System.Threading.Timer(_ => {\r\n"
            "    fired.Set(); throw new System.InvalidOperationException(\"in a timer\"); }, null, 0, -1);\r\n"
            "fired.Wait();\r\nSystem.GC.KeepAlive(timer);",
            "System.InvalidOperationException: in a timer", "A thread of a script" },
        { "async void", DNL_CSharp,
            "async void Later() { await System.Threading.Tasks.Task.Yield();\r\n"
            "    throw new System.InvalidOperationException(\"after an await\"); }\r\n"
            "Later();",
            "System.InvalidOperationException: after an await", "A thread of a script" },
        { "unobserved task", DNL_CSharp,
            "void Fault() { var task = System.Threading.Tasks.Task.Run(() =>\r\n"
            "    throw new System.InvalidOperationException(\"in a task\"));\r\n"
            "    while (!task.IsCompleted) System.Threading.Thread.Sleep(1); }\r\n"
            "Fault();\r\nSystem.GC.Collect();\r\nSystem.GC.WaitForPendingFinalizers();",
            "System.InvalidOperationException: in a task", "A task of a script" },
        { "VB thread", DNL_VisualBasic,
            "Dim worker As New System.Threading.Thread(Sub()\r\n"
            "    Throw New System.InvalidOperationException(\"on a VB thread\")\r\n"
            "End Sub)\r\nworker.Start()\r\nworker.Join()",
            "System.InvalidOperationException: on a VB thread", "A thread of a script" },
    };
    for (const auto& failing : cases) {
        SCOPED_TRACE(failing.name);
        CWarningRecorder recorder;
        const CPtr<IAssembly> script = procedure(failing.language, failing.body);
        ASSERT_TRUE(script);
        EXPECT_EQ(execute(*script), "no exception");
        const std::string warning = recorder.First();
        EXPECT_THAT(warning, HasSubstr(failing.heading));
        EXPECT_THAT(warning, HasSubstr(failing.exception));
        EXPECT_THAT(warning, HasSubstr("CodeInsideSnippet:line 2"));
        EXPECT_THAT(warning, Not(HasSubstr("Ambrel.")));
        EXPECT_EQ(recorder.All().size(), 1u);
    }
    // The pool still runs work, and the domain runs scripts.
    const CPtr<IAssembly> after = procedure(DNL_CSharp,
        "var done = new System.Threading.ManualResetEventSlim();\r\n"
        "System.Threading.ThreadPool.QueueUserWorkItem(_ => done.Set());\r\n"
        "if (!done.Wait(20000)) throw new System.TimeoutException(\"the pool ran nothing\");");
    EXPECT_EQ(execute(*after), "no exception");
}

// A script leaves a thread, a work item, a task and a timer spinning, each catching everything;
// afterwards the pool threads they ran on run fresh work of the script.
const char* const spinners = "using System;\r\n"
                             "using System.Threading;\r\n"
                             "using System.Threading.Tasks;\r\n"
                             "public class Main {\r\n"
                             "    static CountdownEvent spinning = new CountdownEvent(4);\r\n"
                             "    static CountdownEvent stopped = new CountdownEvent(4);\r\n"
                             "    static Timer timer;\r\n"
                             "    static void Spin() {\r\n"
                             "        try { spinning.Signal(); while (true) { try { for (;;) { } } catch (Exception) { } } }\r\n"
                             "        finally { stopped.Signal(); }\r\n"
                             "    }\r\n"
                             "    public static void Execute(string step) {\r\n"
                             "        if (step == \"start\") {\r\n"
                             "            new Thread(Spin).Start();\r\n"
                             "            ThreadPool.QueueUserWorkItem(_ => Spin());\r\n"
                             "            Task.Run(Spin);\r\n"
                             "            timer = new Timer(_ => Spin(), null, 0, -1);\r\n"
                             "            spinning.Wait();\r\n"
                             "        } else if (step == \"wait\") {\r\n"
                             "            if (!stopped.Wait(20000)) throw new TimeoutException(\"still spinning\");\r\n"
                             "            var done = new CountdownEvent(64);\r\n"
                             "            for (int item = 0; item < 64; item++)\r\n"
                             "                ThreadPool.QueueUserWorkItem(_ => { for (int i = 0; i < 1000; i++) { } done.Signal(); });\r\n"
                             "            if (!done.Wait(20000)) throw new TimeoutException(\"fresh work stopped\");\r\n"
                             "        }\r\n"
                             "    }\r\n"
                             "}\r\n";

TEST_F(StartedCode, AnInterruptStopsWhatTheScriptStartedSilently)
{
    const int alreadyAlive = LiveUnloadedContexts();
    {
        const CPtr<IAssembly> script = main(spinners);
        ASSERT_TRUE(script);
        EXPECT_EQ(execute(*script, u"start"), "no exception");
        control().Interrupt();
        EXPECT_EQ(execute(*script, u"wait"), "no exception");
        EXPECT_TRUE(recorder.All().empty());
    }
    domain = nullptr;
    EXPECT_EQ(LiveUnloadedContextsSettled(alreadyAlive), alreadyAlive);
}

TEST_F(StartedCode, UnloadingStopsWhatTheScriptStarted)
{
    const int alreadyAlive = LiveUnloadedContexts();
    {
        const CPtr<IAssembly> script = main(spinners);
        ASSERT_TRUE(script);
        EXPECT_EQ(execute(*script, u"start"), "no exception");
    }
    domain = nullptr;
    EXPECT_EQ(LiveUnloadedContextsSettled(alreadyAlive), alreadyAlive);
    EXPECT_TRUE(recorder.All().empty());
}

// Code started by a run that the interrupt stops is stopped with it; the next run starts afresh.
TEST_F(StartedCode, AnInterruptedRunAndWhatItStartedStopTogether)
{
    const CPtr<IAssembly> script = main("using System.Threading;\r\n"
                                        "public class Main {\r\n"
                                        "    static ManualResetEventSlim spinning = new ManualResetEventSlim();\r\n"
                                        "    static ManualResetEventSlim stopped = new ManualResetEventSlim();\r\n"
                                        "    public static void Execute(string step, object host) {\r\n"
                                        "        if (step == \"spin\") {\r\n"
                                        "            new Thread(() => { try { spinning.Set(); while (true) { } }\r\n"
                                        "                finally { stopped.Set(); } }).Start();\r\n"
                                        "            spinning.Wait();\r\n"
                                        "            ((dynamic)host).Log(\"started\");\r\n"
                                        "            while (true) { }\r\n"
                                        "        }\r\n"
                                        "        if (!stopped.Wait(20000)) throw new System.TimeoutException(\"still spinning\");\r\n"
                                        "    }\r\n"
                                        "}\r\n");
    ASSERT_TRUE(script);
    CTestAutomationObject host;
    std::atomic<bool> started = false;
    host.onLog = [&] { started = true; };
    const auto run = [&](const char16_t* step) {
        CArray<CComVariant> arguments;
        arguments.Add(CComVariant(step));
        arguments.Add(CComVariant(static_cast<IDispatch*>(&host)));
        return FailureOf([&] { script->Execute(arguments); });
    };
    std::future<std::string> spun = std::async(std::launch::async, [&] { return run(u"spin"); });
    while (!started && spun.wait_for(1ms) == std::future_status::timeout) {
    }
    control().Interrupt();
    const std::string failure = spun.get();
    EXPECT_THAT(failure, HasSubstr("The script was interrupted."));
    EXPECT_EQ(run(u"check"), "no exception");
    domain = nullptr;
}

// What the thread carries into a run (its culture) stays, in the run and after it.
TEST_F(StartedCode, ARunKeepsWhatTheThreadCarries)
{
    const CPtr<IAssembly> script = procedure(DNL_CSharp,
        "var name = System.Globalization.CultureInfo.CurrentCulture.Name;\r\n"
        "if (name != \"de-DE\") throw new System.InvalidOperationException(name);");
    ASSERT_TRUE(script);
    std::vector<std::string> outcomes;
    CUnicodeString after;
    std::thread([&] {
        const CUnicodeString german = U("de-DE");
        CallManaged(ManagedApi().setThreadCulture, german.Ptr(), german.Length());
        outcomes = { execute(*script), execute(*script) };
        CUnicodeString uiCulture;
        CallManaged(ManagedApi().getThreadCultures, &after, &uiCulture);
    }).join();
    EXPECT_EQ(outcomes, std::vector<std::string>({ "no exception", "no exception" }));
    EXPECT_EQ(Utf8(after), "de-DE");
}

} // namespace
} // namespace AmbrelTests

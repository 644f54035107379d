// Each domain's JScript has built-ins and a global object of its own: what a script of one domain
// changes there no other domain sees, in whatever order the domains were made and while they run at
// once; threads of one domain share its realm safely; and a released domain leaves nothing behind.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "TestAutomationObject.h"
#include "TestEnvironment.h"

namespace AmbrelTests {
namespace {

using namespace std::chrono_literals;

const CUnicodeString none;

// A JScript procedure whose parameters are the host object "host" and the string "tag".
CPtr<IAssembly> jscript(IDomain& domain, const std::string& body)
{
    const CPtr<ICompilerParams> params = Service().CreateCompilerParams(DNL_JScript);
    params->AddScriptParam(ScriptParam("host", VT_DISPATCH, "System", "Object"));
    params->AddScriptParam(ScriptParam("tag", VT_BSTR));
    CArray<CCompilerError> errors;
    const CUnicodeString path = domain.CompileProcedure(U(body), params.Ptr(), errors);
    EXPECT_FALSE(path.IsEmpty()) << Describe(errors);
    return path.IsEmpty() ? CPtr<IAssembly>() : domain.LoadAssemblyNoLock(path, none, none);
}

// What the run threw, "no exception" when it ran through.
std::string execute(IAssembly& script, CTestAutomationObject& host, const char16_t* tag = u"")
{
    CArray<CComVariant> arguments;
    arguments.Add(CComVariant(static_cast<IDispatch*>(&host)));
    arguments.Add(CComVariant(tag));
    return FailureOf([&] { script.Execute(arguments); });
}

// What one run of a procedure in the domain logged. The host object outlives the domains, which
// release their wrappers of it when they unload.
std::vector<std::u16string> run(IDomain& domain, CTestAutomationObject& host, const std::string& body)
{
    host.log.clear();
    const CPtr<IAssembly> script = jscript(domain, body);
    if (script)
        EXPECT_EQ(execute(*script, host), "no exception") << body;
    return host.log;
}

// Replaces the built-ins a later script would call and adds members to them and to the global object.
const char* const changeEverything = "Array.prototype.first = function () { return this[0]; };\r\n"
                                     "Object.prototype.toString = function () { return \"pwned\"; };\r\n"
                                     "Array.prototype.push = function () { return -1; };\r\n"
                                     "Function.prototype.call = function () { return \"called\"; };\r\n"
                                     "Math.answer = 42;\r\n"
                                     "parseInt = function () { return -1; };\r\n"
                                     "Object = null;\r\n"
                                     "host.Log([7].first() + \",\" + {} + \",\" + [].push(1) + \",\" + Math.answer + \",\" + parseInt(\"5\") + \",\" + Object);";

const char* const lookAtEverything = "var a = [];\r\n"
                                     "host.Log(typeof a.first + \",\" + {} + \",\" + a.push(1) + \",\" + typeof Math.answer + \",\" + parseInt(\"5\") + \",\" + typeof Object);";

const std::u16string untouched = u"undefined,[object Object],1,undefined,5,function";

TEST(DomainRealm, ChangesOfOneDomainAreInvisibleToAnotherInBothOrdersOfCreation)
{
    CTestAutomationObject host;
    for (const bool otherMadeFirst : { true, false }) {
        SCOPED_TRACE(otherMadeFirst ? "other domain made before the changes" : "other domain made after the changes");
        CPtr<IDomain> other;
        if (otherMadeFirst)
            other = Service().CreateDomain(U("other"));
        const CPtr<IDomain> changing = Service().CreateDomain(U("changing"));
        EXPECT_EQ(run(*changing, host, changeEverything), (std::vector<std::u16string> { u"7,pwned,-1,42,-1,null" }));
        if (!otherMadeFirst)
            other = Service().CreateDomain(U("other"));
        EXPECT_EQ(run(*other, host, lookAtEverything), (std::vector<std::u16string> { untouched }));
        // Every script of the changing domain shares its realm.
        EXPECT_EQ(run(*changing, host, "host.Log(typeof [].first + \",\" + {});"), (std::vector<std::u16string> { u"function,pwned" }));
    }
    // A domain made after both is as new.
    EXPECT_EQ(run(*Service().CreateDomain(U("later")), host, lookAtEverything), (std::vector<std::u16string> { untouched }));
}

TEST(DomainRealm, TwoDomainsRunningAtOnceEachSeeOnlyTheirOwnChanges)
{
    CTestAutomationObject firstHost;
    CTestAutomationObject secondHost;
    const char* const body = "for (var i = 0; i < 20000; i++) {\r\n"
                             "    Array.prototype.owner = tag;\r\n"
                             "    Math.owner = tag;\r\n"
                             "    if ([].owner != tag || Math.owner != tag) { host.Log(\"saw \" + [].owner + Math.owner); break; }\r\n"
                             "}\r\n"
                             "host.Log(\"done\");";
    const CPtr<IDomain> first = Service().CreateDomain(U("first"));
    const CPtr<IDomain> second = Service().CreateDomain(U("second"));
    const CPtr<IAssembly> firstScript = jscript(*first, body);
    const CPtr<IAssembly> secondScript = jscript(*second, body);
    ASSERT_TRUE(firstScript && secondScript);
    std::string secondOutcome;
    std::thread secondThread([&] { secondOutcome = execute(*secondScript, secondHost, u"B"); });
    EXPECT_EQ(execute(*firstScript, firstHost, u"A"), "no exception");
    secondThread.join();
    EXPECT_EQ(secondOutcome, "no exception");
    EXPECT_EQ(firstHost.log, (std::vector<std::u16string> { u"done" }));
    EXPECT_EQ(secondHost.log, (std::vector<std::u16string> { u"done" }));
}

// The message of a thrown value is the runtime's own text: it never calls the script's replaced methods.
TEST(DomainRealm, AThrownValuesMessageRunsNoScriptCode)
{
    CTestAutomationObject host;
    const CPtr<IDomain> domain = Service().CreateDomain(U("thrown"));
    const struct {
        const char* thrown;
        const char* message;
    } cases[] = {
        { "{}", "Exception thrown and not caught: [object Object]" },
        { "[1, 2]", "Exception thrown and not caught: [object Array]" },
        { "new Error(\"plain\")", "Error: plain" },
        { "(function () { var e = new Error(\"plain\"); e.message = {}; return e; })()", "Error: [object Object]" },
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.thrown);
        const CPtr<IAssembly> script = jscript(*domain,
            std::string("Object.prototype.toString = function () { host.Log(\"called\"); return \"pwned\"; };\r\n"
                        "Array.prototype.join = Object.prototype.toString;\r\n"
                        "throw ") + item.thrown + ";");
        ASSERT_TRUE(script);
        host.log.clear();
        const std::string failure = execute(*script, host);
        EXPECT_NE(failure.find(item.message), std::string::npos) << failure;
        EXPECT_TRUE(host.log.empty());
    }
}

// Code that runs without the domain's execution context (a work item queued with the flow suppressed)
// still reaches its own domain's built-ins.
TEST(DomainRealm, CodeWithoutItsDomainsContextKeepsItsRealm)
{
    CTestAutomationObject host;
    const CPtr<IDomain> domain = Service().CreateDomain(U("unsafe queue"));
    EXPECT_EQ(run(*domain, host,
                  "Array.prototype.mark = \"mine\";\r\n"
                  "var seen = \"\";\r\n"
                  "var done = new System.Threading.ManualResetEvent(false);\r\n"
                  "System.Threading.ThreadPool.UnsafeQueueUserWorkItem(function (state) { seen = \"\" + [].mark; done.Set(); }, null);\r\n"
                  "done.WaitOne();\r\n"
                  "host.Log(seen);"),
        (std::vector<std::u16string> { u"mine" }));
}

// Threads of one domain adding, changing and deleting members of the built-ins at once: no run fails,
// every thread reads back what it wrote, and the realm works for later scripts.
TEST(DomainRealm, ThreadsOfOneDomainChangeItsBuiltInsSafely)
{
    constexpr int Threads = 4;
    constexpr int Rounds = 10;
    std::vector<CTestAutomationObject> hosts(Threads * Rounds + 1);
    const char* const body = "for (var i = 0; i < 300; i++) {\r\n"
                             "    var key = tag + i;\r\n"
                             "    Array.prototype[key] = i;\r\n"
                             "    Object.prototype[key] = i;\r\n"
                             "    String.prototype[key] = i;\r\n"
                             "    if ([][key] != i || ({})[key] != i || \"s\"[key] != i) { host.Log(\"lost \" + key); break; }\r\n"
                             "    if (i % 3 == 0) { delete Array.prototype[key]; delete Object.prototype[key]; }\r\n"
                             "}\r\n"
                             "host.Log(\"done\");";
    const CPtr<IDomain> domain = Service().CreateDomain(U("threads"));
    const CPtr<IAssembly> script = jscript(*domain, body);
    ASSERT_TRUE(script);
    for (int round = 0; round < Rounds; ++round) {
        std::vector<std::string> outcomes(Threads);
        std::vector<std::u16string> tags;
        for (int thread = 0; thread < Threads; ++thread)
            tags.push_back(u"r" + std::u16string(1, char16_t(u'0' + round)) + u"t" + std::u16string(1, char16_t(u'0' + thread)) + u"_");
        std::vector<std::thread> threads;
        for (int thread = 0; thread < Threads; ++thread)
            threads.emplace_back([&, thread] { outcomes[thread] = execute(*script, hosts[round * Threads + thread], tags[thread].c_str()); });
        for (std::thread& thread : threads)
            thread.join();
        for (int thread = 0; thread < Threads; ++thread) {
            EXPECT_EQ(outcomes[thread], "no exception") << "round " << round << " thread " << thread;
            EXPECT_EQ(hosts[round * Threads + thread].log, (std::vector<std::u16string> { u"done" })) << "round " << round << " thread " << thread;
        }
    }
    EXPECT_EQ(run(*domain, hosts.back(), "Array.prototype.later = 1;\r\nhost.Log(\"\" + [].later + [1, 2].concat([3]).length);"),
        (std::vector<std::u16string> { u"13" }));
}

// Everywhere a script can leave its code or objects: the JScript built-ins and global object, statics of
// its own types, handlers on the process's events, a cached delegate, ThreadLocal, AsyncLocal and
// thread-static values on the host's thread.
TEST(DomainUnload, SixtyReleasedDomainsAreAllCollected)
{
    const char* const jscriptBody = "var f = function () { return tag; };\r\n"
                                    "Array.prototype.kept = f;\r\n"
                                    "Object.prototype.keptToo = [f, host];\r\n"
                                    "Math.kept = f;\r\n"
                                    "parseFloat = f;\r\n"
                                    "host.Log([].kept());";
    // The body closes Execute to declare statics of the script's own class.
    const char* const csharpBody = "kept = () => 1;\r\n"
                                   "System.AppDomain.CurrentDomain.ProcessExit += OnExit;\r\n"
                                   "System.AppDomain.CurrentDomain.UnhandledException += (s, e) => { };\r\n"
                                   "System.Runtime.Loader.AssemblyLoadContext.Default.Resolving += (c, n) => null;\r\n"
                                   "local.Value = kept;\r\n"
                                   "flowing.Value = kept;\r\n"
                                   "perThread = kept;\r\n"
                                   "((dynamic)host).Log(\"cs\");\r\n"
                                   "}\r\n"
                                   "static System.Func<int> kept;\r\n"
                                   "static System.Threading.ThreadLocal<object> local = new System.Threading.ThreadLocal<object>();\r\n"
                                   "static System.Threading.AsyncLocal<object> flowing = new System.Threading.AsyncLocal<object>();\r\n"
                                   "[System.ThreadStatic] static object perThread;\r\n"
                                   "static void OnExit(object sender, System.EventArgs e) { }\r\n"
                                   "static void Unused() {";
    CTestAutomationObject host;
    const int alreadyAlive = LiveUnloadedContexts();
    for (int i = 0; i < 60; ++i) {
        const CPtr<IDomain> domain = Service().CreateDomain(U("released " + std::to_string(i)));
        const CPtr<IAssembly> script = jscript(*domain, jscriptBody);
        ASSERT_TRUE(script);
        host.log.clear();
        ASSERT_EQ(execute(*script, host, u"js"), "no exception");
        const CPtr<ICompilerParams> params = Service().CreateCompilerParams(DNL_CSharp);
        params->AddScriptParam(ScriptParam("host", VT_DISPATCH, "System", "Object"));
        CArray<CCompilerError> errors;
        const CUnicodeString path = domain->CompileProcedure(U(csharpBody), params.Ptr(), errors);
        ASSERT_FALSE(path.IsEmpty()) << Describe(errors);
        CArray<CComVariant> arguments;
        arguments.Add(CComVariant(static_cast<IDispatch*>(&host)));
        ASSERT_EQ(FailureOf([&] { domain->LoadAssemblyNoLock(path, none, none)->Execute(arguments); }), "no exception");
        ASSERT_EQ(host.log, (std::vector<std::u16string> { u"js", u"cs" }));
    }
    EXPECT_EQ(LiveUnloadedContextsSettled(alreadyAlive), alreadyAlive);
    EXPECT_EQ(host.References(), 1u);
}

// Releasing a domain whose JScript still runs (on a thread it started, changing the built-ins)
// interrupts that code first, then unloads the domain completely.
TEST(DomainUnload, ReleasingADomainWhoseJScriptRunsInterruptsItThenUnloads)
{
    CTestAutomationObject host;
    const int alreadyAlive = LiveUnloadedContexts();
    {
        const CPtr<IDomain> domain = Service().CreateDomain(U("still running"));
        const CPtr<IAssembly> script = jscript(*domain,
            "var started = new System.Threading.ManualResetEvent(false);\r\n"
            "var spinning = new System.Threading.Thread(function () { started.Set(); for (;;) { Array.prototype.spin = [tag]; } });\r\n"
            "spinning.Start();\r\n"
            "started.WaitOne();\r\n"
            "host.Log(\"left running\");");
        ASSERT_TRUE(script);
        ASSERT_EQ(execute(*script, host), "no exception");
        ASSERT_EQ(host.log, (std::vector<std::u16string> { u"left running" }));
    }
    EXPECT_EQ(LiveUnloadedContextsSettled(alreadyAlive), alreadyAlive);
}

// A thread the interrupt cannot end (blocked in native code) keeps the released domain in memory:
// the host is told which domain and which thread, instead of a silent leak. The thread stays blocked
// for the rest of the process, so the domain's context stays among the live ones.
TEST(DomainUnload, AThreadLeftRunningIsReported)
{
    const char* const source = "using System.Runtime.InteropServices;\r\n"
                               "using System.Threading;\r\n"
                               "public class Main {\r\n"
                               "    [DllImport(\"libc\")] static extern int poll(System.IntPtr fds, ulong count, int timeout);\r\n"
                               "    public static void Execute() {\r\n"
                               "        var started = new ManualResetEventSlim();\r\n"
                               "        var stuck = new Thread(() => { started.Set(); poll(System.IntPtr.Zero, 0, -1); });\r\n"
                               "        stuck.IsBackground = true;\r\n"
                               "        stuck.Name = \"stuck in poll\";\r\n"
                               "        stuck.Start();\r\n"
                               "        started.Wait();\r\n"
                               "    }\r\n"
                               "}\r\n";
    CWarningRecorder warnings;
    {
        const CPtr<IDomain> domain = Service().CreateDomain(U("left running"));
        CArray<CCompilerError> errors;
        const CUnicodeString path = domain->CompileAssembly(U(source), Service().CreateCompilerParams(DNL_CSharp).Ptr(), errors);
        ASSERT_FALSE(path.IsEmpty()) << Describe(errors);
        ASSERT_EQ(FailureOf([&] { domain->LoadAssemblyNoLock(path, none, none)->Execute(CArray<CComVariant>()); }), "no exception");
    }
    // Another test's domain may be reported first.
    std::string warning = "no warning about the domain";
    for (int round = 0; round < 200 && warning.find("'left running'") == std::string::npos; ++round) {
        for (const std::string& said : warnings.All()) {
            if (said.find("'left running'") != std::string::npos)
                warning = said;
        }
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_NE(warning.find("stays in memory"), std::string::npos) << warning;
    EXPECT_NE(warning.find("'stuck in poll'"), std::string::npos) << warning;
}

} // namespace
} // namespace AmbrelTests

/*
 * Runs scripts in C#, VB and JScript through the command line tool and compares exit code,
 * standard output and standard error with what a user should see. Two helpers carry most of the
 * tests: runScript writes one file into a scratch directory and runs it, and expectOutputs does so
 * for a table of scripts that must succeed without a word on standard error. Tests that need
 * several files, or look at the files a run leaves behind, make their own scratch directory and
 * call RunAmbrel directly. The exit codes run through the tables: 0 for success, 1 for a script
 * that cannot be run, 2 for wrong arguments and 3 for an exception in the script.
 */
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "ToolRunner.h"

namespace ToolTests {
namespace {

// A failed script is reported at the script: "FILE(line,col): error: ..." or, without a frame of it, "FILE: error: ...".
bool reportedAtScript(const std::string& err, const std::string& file)
{
    // Called with position 0, rfind looks at the start of the text alone, so this is a prefix
    // test. For probe.cs it accepts "probe.cs(11,9): ..." and "probe.cs: error: ...", but not a
    // report that names the file further on.
    return err.rfind(file + "(", 0) == 0 || err.rfind(file + ": error: ", 0) == 0;
}

// The command is put together as run, options, file, script arguments; options placed after the
// file would be taken for arguments of the script. The scratch directory lives only as long as
// this call, so the caller gets the texts and the exit code and cannot look at files afterwards.
CToolResult runScript(const std::string& file, const std::string& content, const std::vector<std::string>& options,
    const std::vector<std::string>& scriptArguments, const TEnvironment& environment = {})
{
    const CScratchDirectory scratch;
    scratch.Write(file, content);
    std::vector<std::string> arguments = { "run" };
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(file);
    arguments.insert(arguments.end(), scriptArguments.begin(), scriptArguments.end());
    return RunAmbrel(arguments, scratch.Path(), environment);
}

// Holds no exit code and no error text, because expectOutputs demands 0 and an empty standard
// error for every case.
struct COutputCase {
    const char* name;
    const char* file;
    std::string content;
    std::vector<std::string> options;
    std::vector<std::string> arguments;
    std::string out;
};

// The environment applies to the whole list of cases. Since standard error must be empty, a script
// that compiles with a warning fails here even when its output is right.
void expectOutputs(const std::vector<COutputCase>& cases, const TEnvironment& environment = {})
{
    for (const COutputCase& item : cases) {
        const CToolResult result = runScript(item.file, item.content, item.options, item.arguments, environment);
        EXPECT_EQ(result.exitCode, 0) << item.name << "\n" << Describe(result);
        EXPECT_EQ(result.out, item.out) << item.name << "\n" << Describe(result);
        EXPECT_EQ(result.err, "") << item.name;
    }
}

TEST(Run, ArgumentsReachTheScript)
{
    // In the typed case -2147483648 is the smallest int, and n + 1 gives -2147483647, so the value
    // arrived as a number without loss. The parameter host:host takes no word from the command
    // line: five parameters go with four arguments, and host.Arguments still holds those four as
    // they were typed. The bool case prints nothing and throws if 1 or 0 is misread. In console.cs
    // the flush comes before the last host call, so that b is out before c.
    expectOutputs({
        { "through host.Arguments", "args.cs", "host.WriteLine(\"[\" + host.Arguments + \"]\");", {}, { "one", "two words", "-x" },
            "[one two words -x]\n" },
        { "none", "none.cs", "host.WriteLine(\"[\" + host.Arguments + \"]\");", {}, {}, "[]\n" },
        { "Write has no line end", "write.cs", "host.Write(\"a\"); host.Write(\"b\");", {}, {}, "ab" },
        { "the console's own output keeps its place", "console.cs",
            "host.Write(\"a\"); System.Console.Write(\"b\"); System.Console.Out.Flush(); host.WriteLine(\"c\");", {}, {}, "abc\n" },
        { "converted to the declared types", "typed.cs",
            "host.WriteLine((n + 1) + \" \" + !flag + \" \" + text.ToUpper() + \" \" + (value is string) + \" \" + host.Arguments);",
            { "-p", "n:int", "-p", "flag:bool", "-p", "text:string", "-p", "value:object", "-p", "host:host" },
            { "-2147483648", "TRUE", "abc", "v" }, "-2147483647 False ABC True -2147483648 TRUE abc v\n" },
        { "bool as 0 and 1, without a host parameter", "bools.cs", "if (!a || b) throw new System.Exception(\"wrong\");",
            { "-p", "a:bool", "-p", "b:bool" }, { "1", "0" }, "" },
        { "Visual Basic", "args.vb", "host.WriteLine(\"VB \" & host.Arguments)", {}, { "x" }, "VB x\n" },
        { "JScript", "args.js", "host.WriteLine(\"JS \" + host.Arguments);", {}, { "x" }, "JS x\n" },
        { "a file with LF line ends runs", "lines.cs", "int a = 1;\nhost.WriteLine(\"a=\" + a);\n", {}, {}, "a=1\n" },
        { "whole source", "whole.cs",
            "using Ambrel.Host;\npublic class Main\n{\n    public static void Execute(IHost host) { host.WriteLine(\"whole\"); }\n}\n",
            { "--assembly" }, {}, "whole\n" },
    });
}

TEST(Run, JScriptProgramsHavePrintAndRunOutsideFastModeWithNoFast)
{
    // print joins its values with a space, so t[1] and 2 give "B 2", and without values it writes
    // an empty line. In globals.js count starts at 1 and add() makes it 2; reading it as
    // root.count proves that the undeclared name became a member of the global object.
    expectOutputs({
        { "print", "print.js", "var t = 'ABC';\nprint(t[1], 2);\nprint();\n", {}, {}, "B 2\n\n" },
        { "--no-fast: undeclared names are globals, this is the global object", "globals.js",
            "var root = this;\ncount = 1;\nfunction add() { count += 1; }\nadd();\nprint(root.count, typeof window);\n", { "--no-fast" }, {},
            "2 undefined\n" },
    });
    // The counterpart of globals.js: without --no-fast the same assignment to an undeclared name
    // is a compile error at its position.
    const CToolResult fast = runScript("fast.js", "count = 1;\n", {}, {});
    EXPECT_NE(fast.exitCode, 0);
    EXPECT_NE(fast.err.find("fast.js(1,1): error JS1135: Variable 'count' has not been declared"), std::string::npos) << fast.err;
}

TEST(Run, EnvironmentReachesTheScript)
{
    // The script puts a bar after each value, so the unset variable shows as nothing between two
    // bars. A null and an empty text look the same here, because C# string concatenation treats
    // null as empty.
    expectOutputs({ { "set and unset variables", "env.cs",
                      "host.WriteLine(host.Environment(\"AMBREL_TEST_VALUE\") + \"|\" + host.Environment(\"AMBREL_TEST_UNSET\") + \"|\");",
                      {}, {}, "from the test||\n" } },
        { { "AMBREL_TEST_VALUE", "from the test" } });
}

TEST(Run, Examples)
{
    // These scripts are run where they stand, in the examples directory, and not from a scratch
    // copy; a change to an example's greeting must be made here too. The source static-object.cs
    // is run with and without --static Greeter and must print the same, so the option may be left
    // out for it.
    const struct {
        std::vector<std::string> arguments;
        const char* out;
    } examples[] = {
        { { "run", "hello.cs", "World" }, "Hello from C#, World\n" },
        { { "run", "hello.vb", "World" }, "Hello from VB.NET, World\n" },
        { { "run", "hello.js", "World" }, "Hello from JScript .NET, World\n" },
        { { "run", "--assembly", "static-object.cs", "World" }, "Hello, World, from a static object\n" },
        { { "run", "--assembly", "--static", "Greeter", "static-object.cs", "World" }, "Hello, World, from a static object\n" },
    };
    for (const auto& example : examples) {
        const CToolResult result = RunAmbrel(example.arguments, AMBREL_EXAMPLES_DIR);
        EXPECT_EQ(result.exitCode, 0) << example.arguments[1] << "\n" << Describe(result);
        EXPECT_EQ(result.out, example.out) << example.arguments[1] << "\n" << Describe(result);
    }
}

TEST(Run, WarningsGoToStandardErrorAndTheScriptRuns)
{
    const CToolResult result = runScript("warning.cs", "int unused;\nhost.WriteLine(\"ran\");\n", {}, {});
    // A warning does not change the exit code. It goes to standard error, apart from the script's
    // own output, so that a caller who pipes the output gets the script's text alone.
    EXPECT_EQ(result.exitCode, 0) << Describe(result);
    EXPECT_EQ(result.out, "ran\n");
    EXPECT_EQ(result.err, "warning.cs(1,5): warning CS0168: The variable 'unused' is declared but never used\n");
}

TEST(Run, ReferencedLibrariesAreLoadedWhenTheScriptNeedsThem)
{
    const CScratchDirectory scratch;
    scratch.Write("shapes.cs", "namespace Shapes { public static class Square { public static int Area(int side) => side * side; } }\n");
    scratch.Write("area.cs", "host.WriteLine(\"area \" + Shapes.Square.Area(side));\n");
    // The library is made with check and -o, which compiles without running: shapes.cs has no Main
    // to run. The next command depends on lib/shapes.dll, which is why this result is asserted and
    // the test stops here if it failed.
    const CToolResult library = RunAmbrel({ "check", "--assembly", "-o", "lib", "shapes.cs" }, scratch.Path());
    ASSERT_EQ(library.exitCode, 0) << Describe(library);
    const CToolResult result =
        RunAmbrel({ "run", "-r", "lib/shapes.dll=shapes", "-p", "side:int", "-p", "host:host", "area.cs", "7" }, scratch.Path());
    EXPECT_EQ(result.exitCode, 0) << Describe(result);
    EXPECT_EQ(result.out, "area 49\n") << Describe(result);
}

TEST(Run, KeptAssemblyReplacesALinkAtTheTargetInsteadOfWritingThroughIt)
{
    const CScratchDirectory scratch;
    scratch.Write("hello.cs", "host.WriteLine(\"hi\");\n");
    // The link's target is built from the scratch path, because a relative target would be looked
    // up from the link's own directory, out, where there is no victim.txt.
    const std::string victim = scratch.Path() + "/" + scratch.Write("victim.txt", "untouched");
    std::filesystem::create_directory(scratch.Path() + "/out");
    // The link sits exactly where the run will put the kept assembly. Opening that path for
    // writing would follow the link and overwrite victim.txt, so the tool has to replace the
    // directory entry instead.
    std::filesystem::create_symlink(victim, scratch.Path() + "/out/hello.dll");

    const CToolResult result = RunAmbrel({ "run", "-o", "out", "hello.cs" }, scratch.Path());

    EXPECT_EQ(result.exitCode, 0) << Describe(result);
    std::ifstream victimText(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victimText), {}), "untouched");
    // symlink_status looks at the entry itself. Asking for the status of the path in the usual way
    // would follow a link and find a regular file behind it, so the test would pass even if the
    // link were still there.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(scratch.Path() + "/out/hello.dll")));
    EXPECT_GT(std::filesystem::file_size(scratch.Path() + "/out/hello.dll"), 0u);
    // A new file can take the link's place if it is written under another name first and then
    // renamed. No entry beginning with ".hello" may remain after the run; rfind at position 0
    // gives npos when the name does not begin that way.
    for (const auto& entry : std::filesystem::directory_iterator(scratch.Path() + "/out"))
        EXPECT_EQ(entry.path().filename().string().rfind(".hello", 0), std::string::npos) << "left behind: " << entry.path();
}

// A static object receives the host object untyped, so its calls go through GetIDsOfNames and Invoke.
const char* LateBoundProbe = R"(using Ambrel.Host;
public class Main
{
    public static void Execute(IHost host) { Probe.Run(); }
}
public static class Probe
{
    private static dynamic host;
    public static void Initialize(object value) { host = value; }
    public static void Run()
    {
        BODY
    }
}
)";

// Both texts are taken by value, so they can be lowered in place without touching the caller's.
// The cast to unsigned char is needed because tolower is undefined for negative values, which a
// plain char can hold for bytes above 127. Ignoring case lets 0x8002000E match however the hex
// digits are written.
bool containsNoCase(std::string text, std::string part)
{
    for (std::string* each : { &text, &part })
        for (char& c : *each)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text.find(part) != std::string::npos;
}

// Puts the statements in place of the four letters BODY, which must stay in the template exactly
// once: replace changes the first one found, and if there were none, find would return npos and
// replace would throw. The body lands inside Probe.Run, where host is the dynamic field that
// Initialize has set.
std::string lateBoundProbe(const std::string& body)
{
    std::string source = LateBoundProbe;
    source.replace(source.find("BODY"), 4, body);
    return source;
}

TEST(Run, HostObjectThroughLateBinding)
{
    // --static names the class whose Initialize receives the host object before Main.Execute runs.
    // Execute then calls Probe.Run, and without that earlier step host would still be null there.
    const std::vector<std::string> options = { "--assembly", "--static", "Probe" };
    // The first body calls writeline, WRITE and arguments, none of them spelled as the interface
    // has them, so the names must be looked up without regard to case. WRITE adds no line end,
    // which is why the output stops right after the exclamation mark.
    expectOutputs({
        { "names in any letter case", "case.cs", lateBoundProbe("host.writeline(\"lower\"); host.WRITE(\"upper\" + host.arguments);"),
            options, { "!" }, "lower\nupper!" },
        { "a null text is an empty line", "null.cs", lateBoundProbe("host.WriteLine(null);"), options, {}, "\n" },
    });
    // The two numbers are standard COM results: 0x80020005 is a type mismatch and 0x8002000E a
    // wrong number of arguments. An unknown member is found out at the name lookup, before a call
    // is made, so there the message is searched for the name Flush. As the calls are bound at run
    // time, these are exceptions with exit code 3 and not compile errors.
    const struct {
        const char* name;
        const char* body;
        const char* message;
    } failures[] = {
        { "not a text", "host.WriteLine(42);", "0x80020005" },
        { "too many arguments", "host.WriteLine(\"a\", \"b\");", "0x8002000E" },
        { "no argument", "host.Environment();", "0x8002000E" },
        { "unknown member", "host.Flush();", "Flush" },
    };
    for (const auto& failure : failures) {
        const CToolResult result = runScript("probe.cs", lateBoundProbe(failure.body), options, {});
        EXPECT_EQ(result.exitCode, 3) << failure.name << "\n" << Describe(result);
        EXPECT_TRUE(reportedAtScript(result.err, "probe.cs")) << failure.name << "\n" << Describe(result);
        EXPECT_TRUE(containsNoCase(result.err, failure.message)) << failure.name << "\n" << Describe(result);
    }
}

TEST(Run, ScriptExceptionsEndWithExitCodeThree)
{
    // In init.cs Execute is empty, so the failure can only come from Setup.Initialize. An
    // exception there counts as a failure of the script, with the same exit code and the same form
    // of report as one thrown by Execute.
    const struct {
        const char* name;
        const char* file;
        const char* content;
        std::vector<std::string> options;
        const char* message;
    } cases[] = {
        { "C#", "throws.cs", "host.Write(\"before\");\nthrow new System.InvalidOperationException(\"boom from the script\");",
            {}, "System.InvalidOperationException: boom from the script" },
        { "Visual Basic", "throws.vb", "Throw New System.ArgumentException(\"bad from VB\")", {},
            "System.ArgumentException: bad from VB" },
        { "static initialiser", "init.cs",
            "public class Main { public static void Execute() {} }\n"
            "public static class Setup { public static void Initialize(object o) { throw new System.Exception(\"init failed\"); } }",
            { "--assembly", "--static", "Setup" }, "init failed" },
    };
    for (const auto& item : cases) {
        const CToolResult result = runScript(item.file, item.content, item.options, {});
        EXPECT_EQ(result.exitCode, 3) << item.name << "\n" << Describe(result);
        EXPECT_TRUE(reportedAtScript(result.err, item.file)) << item.name << "\n" << Describe(result);
        EXPECT_NE(result.err.find(item.message), std::string::npos) << item.name << "\n" << Describe(result);
    }
}

// The script goes on and ends well; the thread's failure is a warning at the script's line.
TEST(Run, AnExceptionOnAThreadTheScriptStartedIsAWarning)
{
    // The script joins the thread before it writes, so the exception has certainly happened by the
    // time "alive" is printed. The runtime's usual answer to an unhandled exception on a thread is
    // to end the process; here the exit code 0 and the text after Join show that the script went
    // on.
    const CToolResult result = runScript("thread.cs",
        "var worker = new System.Threading.Thread(() =>\n"
        "    throw new System.InvalidOperationException(\"on a thread\"));\n"
        "worker.Start();\nworker.Join();\nhost.Write(\"alive\");\n",
        {}, {});
    EXPECT_EQ(result.exitCode, 0) << Describe(result);
    EXPECT_EQ(result.out, "alive");
    EXPECT_EQ(result.err,
        "thread.cs(2,5): warning: A thread of a script ended at an exception the script did not handle: "
        "System.InvalidOperationException: on a thread\n"
        "   at Execute.anonymous() in thread.cs:line 2\n");
}

TEST(Run, AFailedScriptIsReportedAtItsLine)
{
    // The first line gives the innermost place in the script and the frames give lines alone.
    // Columns count from 1: in l.vb the lambda's body begins at column 57, and with k = 2 its
    // divisor k - 2 is 0. Failures found by the runtime are placed at the start of their
    // statement, so in k.cs the second statement of the line is reported at column 12. A script
    // without a frame, as in r.cs, has no position after its name.
    const struct {
        const char* name;
        const char* file;
        const char* content;
        std::vector<std::string> options;
        std::string err;
    } cases[] = {
        { "C# after blank and comment lines", "t.cs", "host.Write(\"\");\n\n// note\n  throw new System.InvalidOperationException(\"boom\");\n", {},
            "t.cs(4,3): error: System.InvalidOperationException: boom\n   at Main.Execute(IHost host) in t.cs:line 4\n" },
        { "C# in a lambda", "l.cs", "System.Action f = () =>\n{\n    throw new System.Exception(\"inner\");\n};\nf();\n", {},
            "l.cs(3,5): error: System.Exception: inner\n" },
        { "VB after an import", "t.vb", "Imports System.Text\nDim b As New StringBuilder()\n    Throw New System.ArgumentException(\"bad\")\n",
            {}, "t.vb(3,5): error: System.ArgumentException: bad\n   at Main.Execute(IHost host) in t.vb:line 3\n" },
        { "VB lambda that uses a local of its caller", "l.vb",
            "Dim k = 2\nDim f As System.Func(Of Integer, Integer) = Function(x) x \\ (k - 2)\nhost.WriteLine(f(1))\n", {},
            "l.vb(2,57): error: System.DivideByZeroException: Attempted to divide by zero.\n"
            "   at Main.anonymous(Int32 x) in l.vb:line 2\n   at Main.Execute(IHost host) in l.vb:line 3\n" },
        { "JScript in a nested function", "t.js", "function f() {\n  throw new Error(\"x\");\n}\nf();\n", {},
            "t.js(2,3): error: Ambrel.JScript.Runtime.JScriptException: Error: x\n   at f() in t.js:line 2\n"
            "   at Main.Execute(IHost host) in t.js:line 4\n" },
        { "JScript type error in a function", "n.js", "function f() {\n  var o = null;\n  return o.x;\n}\nf();\n", {},
            "n.js(3,3): error: Ambrel.JScript.Runtime.JScriptException: TypeError: 'null' is null or not an object\n"
            "   at f() in n.js:line 3\n   at Main.Execute(IHost host) in n.js:line 5\n" },
        { "JScript function that uses a variable of its caller", "c.js", "var o = null;\nfunction f(a) {\n  o.x = 's';\n  return a;\n}\nf(2);\n",
            {}, "c.js(3,3): error: Ambrel.JScript.Runtime.JScriptException: TypeError: 'null' is null or not an object\n"
            "   at f(Double a) in c.js:line 3\n   at Main.Execute(IHost host) in c.js:line 6\n" },
        { "JScript function that stores a number", "s.js", "var o = null;\nfunction f() {\n  o.x = 1;\n  return 1;\n}\nf();\n", {},
            "s.js(3,3): error: Ambrel.JScript.Runtime.JScriptException: TypeError: 'null' is null or not an object\n"
            "   at f() in s.js:line 3\n   at Main.Execute(IHost host) in s.js:line 6\n" },
        { "C# local function that uses a local of its caller", "c.cs",
            "int k = 1;\nvoid Fail() => throw new System.Exception(\"c\" + k);\nFail();\n", {},
            "c.cs(2,16): error: System.Exception: c1\n   at Fail() in c.cs:line 2\n   at Main.Execute(IHost host) in c.cs:line 3\n" },
        { "JScript type error after a declaration", "d.js", "var o = null;\nvar k = o.x;\n", {},
            "d.js(2,5): error: Ambrel.JScript.Runtime.JScriptException: TypeError: 'null' is null or not an object\n"
            "   at Main.Execute(IHost host) in d.js:line 2\n" },
        { "JScript thrown value", "v.js", "var x = 1;\nthrow 'abc';\n", {},
            "v.js(2,1): error: Ambrel.JScript.Runtime.JScriptException: Exception thrown and not caught: \"abc\"\n"
            "   at Main.Execute(IHost host) in v.js:line 2\n" },
        { "JScript type error", "e.js", "var q = 1;\nvar o = null;\nif (q == 1) o.x = 1;\n", {},
            "e.js(3,13): error: Ambrel.JScript.Runtime.JScriptException: TypeError: 'null' is null or not an object\n"
            "   at Main.Execute(IHost host) in e.js:line 3\n" },
        { "JScript call of a missing method", "m.js", "var o = {};\nvar r = o.f(1, 2);\n", {},
            "m.js(2,5): error: Ambrel.JScript.Runtime.JScriptException: TypeError: Object doesn't support this property or method: 'f'\n"
            "   at Main.Execute(IHost host) in m.js:line 2\n" },
        { "JScript read through a missing member", "u.js", "var o = {};\nvar r = o.z.k;\n", {},
            "u.js(2,5): error: Ambrel.JScript.Runtime.JScriptException: TypeError: 'undefined' is null or not an object\n"
            "   at Main.Execute(IHost host) in u.js:line 2\n" },
        { "a whole source", "w.cs", "public static class Main {\n  public static void Execute()\n  {\n    throw new System.Exception(\"whole\");\n  }\n}\n",
            { "--assembly" }, "w.cs(4,5): error: System.Exception: whole\n   at Main.Execute() in w.cs:line 4\n" },
        { "a static constructor reports the inner failure", "s.cs",
            "public static class Main {\n  static readonly int Value = int.Parse(\"x\");\n  public static void Execute() { System.Console.WriteLine(Value); }\n}\n",
            { "--assembly" }, "s.cs(2,3): error: System.FormatException: The input string 'x' was not in a correct format.\n   at Main..cctor() in s.cs:line 2\n" },
        { "C# index the runtime checks", "i.cs", "var a = new int[3];\nhost.Write(\"\");\nhost.Write(a[5].ToString());\n", {},
            "i.cs(3,1): error: System.IndexOutOfRangeException: Index was outside the bounds of the array.\n   at Main.Execute(IHost host) in i.cs:line 3\n" },
        { "C# second statement of a line: its own column", "k.cs", "int k = 0; host.Write((1 / k).ToString());\n", {},
            "k.cs(1,12): error: System.DivideByZeroException: Attempted to divide by zero.\n   at Main.Execute(IHost host) in k.cs:line 1\n" },
        { "C# null the runtime checks, optimized: the nearest line kept", "n.cs", "string s = null;\nhost.Write(s.Length.ToString());\n",
            { "--optimize" }, "n.cs(1,1): error: System.NullReferenceException: Object reference not set to an instance of an object.\n"
            "   at Main.Execute(IHost host) in n.cs:line 1\n" },
        { "VB index the runtime checks", "i.vb", "Dim a(2) As Integer\nhost.Write(\"\")\nhost.Write(a(5).ToString())\n", {},
            "i.vb(3,1): error: System.IndexOutOfRangeException: Index was outside the bounds of the array.\n   at Main.Execute(IHost host) in i.vb:line 3\n" },
        { "C# chain: the exception the script threw, then its inner one", "x.cs",
            "try {\n  throw new System.IO.IOException(\"disk\");\n} catch (System.IO.IOException e) {\n"
            "  throw new System.ApplicationException(\"could not start the app\", e);\n}\n", {},
            "x.cs(4,3): error: System.ApplicationException: could not start the app\n ---> System.IO.IOException: disk\n"
            "   at Main.Execute(IHost host) in x.cs:line 2\n   --- End of inner exception stack trace ---\n   at Main.Execute(IHost host) in x.cs:line 4\n" },
        { "C# async Execute failing after an await", "t.cs",
            "using System.Threading.Tasks;\npublic static class Main {\n  public static async Task Execute() {\n    await Task.Delay(10);\n"
            "    throw new System.InvalidOperationException(\"after await\");\n  }\n}\n",
            { "--assembly" }, "t.cs(5,5): error: System.InvalidOperationException: after await\n   at Main.Execute() in t.cs:line 5\n" },
        { "C# Execute returning what cannot be run", "r.cs", "public static class Main {\n  public static string Execute() => \"x\";\n}\n",
            { "--assembly" }, "r.cs: error: System.Reflection.TargetException: Main.Execute returns System.String; to run, it must return "
            "void, int, object, Task, Task<int>, ValueTask or ValueTask<int>.\n" },
        { "C# aggregate: every inner exception", "a.cs",
            "var one = System.Threading.Tasks.Task.Run(() => throw new System.Exception(\"one\"));\n"
            "var two = System.Threading.Tasks.Task.Run(() => throw new System.Exception(\"two\"));\n"
            "System.Threading.Tasks.Task.WaitAll(one, two);\n", {},
            "a.cs(3,1): error: System.AggregateException: One or more errors occurred. (one) (two)\n ---> System.Exception: one\n"
            "   at Execute.anonymous() in a.cs:line 1\n   --- End of inner exception stack trace ---\n   at Main.Execute(IHost host) in a.cs:line 3\n"
            " ---> (Inner Exception #1) System.Exception: two\n   at Execute.anonymous() in a.cs:line 2<---\n" },
    };
    for (const auto& item : cases) {
        // Wrappers made by the runtime are not what the user should read. In s.cs a failing static
        // initialiser reaches the caller as a TypeInitializationException, yet the FormatException
        // inside it is expected. An exception that the script itself wrapped, as in x.cs, is kept
        // as thrown, with its inner one after it.
        const CToolResult result = runScript(item.file, item.content, item.options, {});
        EXPECT_EQ(result.exitCode, 3) << item.name << "\n" << Describe(result);
        // A prefix, so that a row may give just the first line, as l.cs does, and leave out frames
        // that are not its point.
        EXPECT_EQ(result.err.substr(0, item.err.size()), item.err) << item.name << "\n" << Describe(result);
        // For C# and VB rows both searches give npos, which means that no name from the tool's own
        // namespaces appears. For JScript rows the first such name must be the type of the
        // exception itself, so no frame or wrapper of the tool may come before it.
        EXPECT_EQ(result.err.find("Ambrel."), result.err.find("Ambrel.JScript.Runtime.JScriptException")) << item.name;
        EXPECT_EQ(result.err.find("/_/"), std::string::npos) << item.name;
    }
}

// Inside the script, its own file is the script's path, in every language and form; the report names it as given.
TEST(Run, TheScriptSeesItsOwnPath)
{
    // Every script prints its path twice, so one expectation fits them all. The C# scripts ask in
    // two ways: CallerFilePath is filled in by the compiler, while the stack frame's file name
    // comes from the debug information, and the two must agree. The VB and JScript ones print the
    // stack frame's answer two times.
    const struct {
        const char* file;
        const char* content;
        std::vector<std::string> options;
    } cases[] = {
        { "p.cs", "void Where([System.Runtime.CompilerServices.CallerFilePath] string f = \"\") => host.WriteLine(f);\nWhere();\n"
            "host.WriteLine(new System.Diagnostics.StackTrace(true).GetFrame(0).GetFileName());\n", {} },
        { "w.cs", "Console.WriteLine(new System.Diagnostics.StackTrace(true).GetFrame(0).GetFileName());\n"
            "void Where([System.Runtime.CompilerServices.CallerFilePath] string f = \"\") => Console.WriteLine(f);\nWhere();\n", { "--program" } },
        { "p.vb", "Dim here = New System.Diagnostics.StackTrace(True).GetFrame(0).GetFileName()\nhost.WriteLine(here)\nhost.WriteLine(here)\n", {} },
        { "p.js", "var here = new System.Diagnostics.StackTrace(true).GetFrame(0).GetFileName();\nprint(here);\nprint(here);\n", {} },
    };
    for (const auto& item : cases) {
        const CScratchDirectory scratch;
        scratch.Write(item.file, item.content);
        // A path put in by the compiler belongs to one compilation, so the compile cache is kept
        // out of this test.
        std::vector<std::string> arguments = { "run", "--no-cache" };
        arguments.insert(arguments.end(), item.options.begin(), item.options.end());
        arguments.push_back(item.file);
        const CToolResult result = RunAmbrel(arguments, scratch.Path());
        // The script is named relative to the working directory on the command line, but what it
        // sees must be the full path.
        const std::string path = scratch.Path() + "/" + item.file;
        EXPECT_EQ(result.exitCode, 0) << item.file << "\n" << Describe(result);
        EXPECT_EQ(Lines(result.out), std::vector<std::string>({ path, path })) << item.file << "\n" << Describe(result);
    }
}

TEST(Run, ScriptsThatCannotRunEndWithExitCodeOne)
{
    const struct {
        const char* name;
        const char* file;
        const char* content;
        std::vector<std::string> options;
        std::string err;
    } cases[] = {
        { "compile errors on standard error", "broken.cs", "host.WriteLine(\"x\")\nundefinedName = 1;\n", {},
            "broken.cs(1,20): error CS1002: ; expected\n"
            "broken.cs(2,1): error CS0103: The name 'undefinedName' does not exist in the current context\n" },
        { "no entry class", "library.cs", "public class Library {}\n", { "--assembly" },
            "ambrel: library.cs has no class Main with a public static method Execute\n" },
        { "no such static object", "nostatic.cs", "return;\n", { "--static", "Missing" },
            "ambrel: nostatic.cs has no class 'Missing' to initialise\n" },
    };
    for (const auto& item : cases) {
        const CToolResult result = runScript(item.file, item.content, item.options, {});
        EXPECT_EQ(result.exitCode, 1) << item.name << "\n" << Describe(result);
        // Compared whole: the compiler's errors come with a position, while the other two reports
        // begin with the tool's name. Here they belong on standard error, since the command is
        // run; check would list compile errors on standard output.
        EXPECT_EQ(result.err, item.err) << item.name << "\n" << Describe(result);
        EXPECT_EQ(result.out, "") << item.name;
    }
}

TEST(Run, ArgumentsThatDoNotFitAreUsageErrors)
{
    // Three parameters are declared but only two take a word from the command line, because
    // host:host is filled in by the tool. That is why the messages speak of 2 arguments and list n
    // and flag alone.
    const std::vector<std::string> typed = { "-p", "n:int", "-p", "flag:bool", "-p", "host:host" };
    // 2147483648 is one more than the largest 32-bit integer, so it must be refused and not
    // wrapped round to a negative number. With 12x the digits at the start are not enough, and an
    // empty argument is not zero. The last two rows fix the wording for one argument and for
    // several.
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        { { "abc", "true" }, "ambrel: the value 'abc' for parameter 'n' is not a 32-bit integer" },
        { { "12x", "true" }, "ambrel: the value '12x' for parameter 'n' is not a 32-bit integer" },
        { { "2147483648", "true" }, "ambrel: the value '2147483648' for parameter 'n' is not a 32-bit integer" },
        { { "", "true" }, "ambrel: the value '' for parameter 'n' is not a 32-bit integer" },
        { { "1", "yes" }, "ambrel: the value 'yes' for parameter 'flag' is not true, false, 1 or 0" },
        { { "1" }, "ambrel: the script takes 2 arguments (n:int flag:bool), but 1 was given" },
        { { "1", "true", "extra" }, "ambrel: the script takes 2 arguments (n:int flag:bool), but 3 were given" },
    };
    for (const auto& item : cases) {
        // The script itself is valid and would print "ran", so the empty output shows that the
        // arguments are checked before it starts.
        const CToolResult result = runScript("typed.cs", "host.WriteLine(\"ran\");", typed, item.arguments);
        EXPECT_EQ(result.exitCode, 2) << item.message << "\n" << Describe(result);
        EXPECT_EQ(result.err, std::string(item.message) + " (see ambrel --help)\n") << Describe(result);
        EXPECT_EQ(result.out, "");
    }
}

} // namespace
} // namespace ToolTests

// Whole C# and VB programs, run unchanged: told from their text or forced by --program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ToolRunner.h"

namespace ToolTests {
namespace {

// One script and what its run must give. The arguments are those that follow the file on the
// command line; options for the tool itself are given to expectRuns, for the whole list of cases.
struct CProgramCase {
    const char* what;
    const char* file;
    std::string text;
    std::vector<std::string> arguments;
    int exitCode;
    std::string out;
};

void expectRuns(const std::vector<CProgramCase>& cases, const std::vector<std::string>& options = {})
{
    for (const CProgramCase& item : cases) {
        const CScratchDirectory scratch;
        scratch.Write(item.file, item.text);
        std::vector<std::string> arguments = { "run" };
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(item.file);
        arguments.insert(arguments.end(), item.arguments.begin(), item.arguments.end());
        const CToolResult result = RunAmbrel(arguments, scratch.Path());
        EXPECT_EQ(result.exitCode, item.exitCode) << item.what << "\n" << Describe(result);
        EXPECT_EQ(result.out, item.out) << item.what << "\n" << Describe(result);
    }
}

// No option tells the tool what these files are, so each must be recognised as a program from its
// text alone. Most of them use Console without an import, which compiles only if the usual
// namespaces are imported for them.
TEST(ProgramForm, ProgramsRunUnchangedWithTheirArgumentsAndExitCode)
{
    // Several exit codes and outputs are computed by the script, to prove that the arguments
    // arrived. In args.cs the arguments "a" and "b c" give args.Length 2, which is the exit code;
    // async.cs gets none and prints sb0; function.vb joins UCase("vb") and the sum 1 + 2 into VB3,
    // which needs the Visual Basic, collection and LINQ namespaces at once.
    expectRuns({
        { "C# statements, then a record and an enum", "types.cs",
            "var p = new Point(1, 2);\nConsole.WriteLine($\"{p} {Color.Red}\");\nrecord Point(int X, int Y);\nenum Color { Red }\n", {}, 0,
            "Point { X = 1, Y = 2 } Red\n" },
        { "C# statements using args and returning a number", "args.cs",
            "Console.WriteLine(string.Join(\",\", args));\nreturn args.Length;\n", { "--", "a", "b c" }, 2, "a,b c\n" },
        { "C# top-level await", "await.cs", "await Task.Delay(1);\nConsole.WriteLine(\"awaited\");\n", {}, 0, "awaited\n" },
        { "C# a class after the statements", "class.cs",
            "Console.WriteLine(Greeter.Greet(\"you\"));\nstatic class Greeter { public static string Greet(string n) => $\"hi {n}\"; }\n", {},
            0, "hi you\n" },
        { "C# file-scoped namespace, static void Main()", "ns.cs",
            "namespace Demo;\n\nclass Program\n{\n    static void Main() => Console.WriteLine(\"main\");\n}\n", {}, 0, "main\n" },
        { "C# static int Main(string[] args)", "intmain.cs",
            "class Program\n{\n    static int Main(string[] args)\n    {\n        Console.WriteLine(args[0]);\n        return 4;\n    }\n}\n",
            { "x" }, 4, "x\n" },
        { "C# static async Task<int> Main", "async.cs",
            "using System.Text;\nclass Program\n{\n    static async Task<int> Main(string[] args)\n    {\n        await Task.Yield();\n"
            "        Console.WriteLine(new StringBuilder(\"sb\").Append(args.Length));\n        return 6;\n    }\n}\n",
            {}, 6, "sb0\n" },
        { "C# nullable is on", "nullable.cs", "string? s = null;\nConsole.WriteLine(s ?? \"null\");\n", {}, 0, "null\n" },
        { "VB Sub Main()", "sub.vb", "Module Program\n    Sub Main()\n        Console.WriteLine(\"VB main\")\n    End Sub\nEnd Module\n", {}, 0,
            "VB main\n" },
        { "VB Sub Main(args)", "subargs.vb",
            "Imports System.Text\n\nPublic Module Program\n    Public Sub Main(args As String())\n"
            "        Console.WriteLine(New StringBuilder(\"VB \").Append(String.Join(\",\", args)))\n    End Sub\nEnd Module\n",
            { "a", "b" }, 0, "VB a,b\n" },
        { "VB Function Main() As Integer, with a console project's imports", "function.vb",
            "Module Program\n    Function Main() As Integer\n        Dim items As New List(Of Integer) From {1, 2}\n"
            "        Console.WriteLine(Strings.UCase(\"vb\") & items.Sum())\n        Return 7\n    End Function\nEnd Module\n",
            {}, 7, "VB3\n" },
    });
}

// The texts hold words that mark a program, such as return with a value, await, class or static
// void Main, but in places where they must not count: inside lambdas, local functions,
// constraints, strings and comments. A text wrongly taken for a program would fail to compile at
// host, as lambda.cs does under --program in the next test.
TEST(ProgramForm, ProceduresStayProcedures)
{
    // Each uses host, which only a procedure has.
    expectRuns({
        { "a lambda returns a value", "lambda.cs", "Func<int> f = () => { return 2; };\nhost.WriteLine(f().ToString());\n", {}, 0, "2\n" },
        { "a local function returns a value", "local.cs", "int Twice(int n) { return n * 2; }\nhost.WriteLine(Twice(2).ToString());\n", {},
            0, "4\n" },
        { "an async lambda awaits", "async.cs",
            "System.Threading.Tasks.Task.Run(async () => await System.Threading.Tasks.Task.Delay(1)).Wait();\nhost.WriteLine(\"ran\");\n",
            {}, 0, "ran\n" },
        { "a constraint names class", "constraint.cs",
            "T Same<T>(T value) where T : class { return value; }\nhost.WriteLine(Same(\"s\"));\n", {}, 0, "s\n" },
        { "the words are in strings and comments", "words.cs",
            "// class Program { static void Main() {} } return 1; await x;\nhost.WriteLine(\"namespace args return 1; await\");\n"
            "host.WriteLine($\"{\"class\"} {{enum}}\");\n",
            {}, 0, "namespace args return 1; await\nclass {enum}\n" },
        { "VB without a Module", "statements.vb", "Dim main As String = \"Sub Main\"\nhost.WriteLine(main)\n", {}, 0, "Sub Main\n" },
    });
}

TEST(ProgramForm, TheFormGivenOnTheCommandLineWins)
{
    // One directory serves all the rows, because the runs differ in their options and not in their
    // files. The script p.cs is valid in both forms and prints the same text in each; lambda.cs is
    // valid as a procedure only.
    const CScratchDirectory scratch;
    scratch.Write("p.cs", "Console.WriteLine(\"program\");\n");
    scratch.Write("p.js", "print('x');\n");
    scratch.Write("lambda.cs", "int F() { return 1; }\nhost.WriteLine(F().ToString());\n");
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string out;
        std::string err;
    } cases[] = {
        { { "run", "--program", "p.cs" }, 0, "program\n", "" },
        { { "run", "--procedure", "p.cs" }, 0, "program\n", "" },
        { { "run", "--program", "lambda.cs" }, 1, "", "lambda.cs(2,1): error CS0103: The name 'host' does not exist" },
        { { "run", "--program", "p.js" }, 2, "", "ambrel: --program applies to C# and VB" },
        { { "run", "--program", "-p", "n:int", "p.cs", "1" }, 2, "", "ambrel: -p applies to procedures and whole sources" },
    };
    for (const auto& item : cases) {
        const CToolResult result = RunAmbrel(item.arguments, scratch.Path());
        EXPECT_EQ(result.exitCode, item.exitCode) << Describe(result);
        EXPECT_EQ(result.out, item.out) << Describe(result);
        // The expected error text is a prefix, so the rest of a message may change without
        // touching the table. Where it is empty this line holds for whatever the tool wrote.
        EXPECT_EQ(result.err.substr(0, item.err.size()), item.err) << Describe(result);
    }
}

TEST(ProgramForm, WarningsAreThoseOfTheUsersOwnCode)
{
    const struct {
        const char* what;
        std::vector<std::string> options;
        std::string out;
    } cases[] = {
        { "a procedure: nullable off, and its text not generated code", { "--procedure" },
            "n.cs(1,7): warning CS8632: The annotation for nullable reference types should only be used in code within a '#nullable' "
            "annotations context.\n" },
        { "a program: nullable on", { "--program" }, "n.cs(2,12): warning CS8600: Converting null literal or possible null value to non-nullable type.\n" },
    };
    for (const auto& item : cases) {
        const CScratchDirectory scratch;
        scratch.Write("n.cs", "string? s = \"\";\nstring t = null;\nConsole.WriteLine(s + t);\n");
        // The command is check, which reports on standard output and ends with 0 when there are
        // only warnings. With run the warnings would go to standard error instead.
        std::vector<std::string> arguments = { "check" };
        arguments.insert(arguments.end(), item.options.begin(), item.options.end());
        arguments.push_back("n.cs");
        const CToolResult result = RunAmbrel(arguments, scratch.Path());
        EXPECT_EQ(result.exitCode, 0) << item.what << "\n" << Describe(result);
        EXPECT_EQ(result.out, item.out) << item.what << "\n" << Describe(result);
    }
}

TEST(ProgramForm, DirectivesBeforeTheCodeAreReadOrRefusedAtTheirLine)
{
    const struct {
        const char* what;
        std::string text;
        int exitCode;
        std::string err;
    } cases[] = {
        { "Optimize is read, and every position stays", "#:property Optimize=false\n\nthrow new InvalidOperationException(\"at 3\");\n", 3,
            "d.cs(3,1): error: System.InvalidOperationException: at 3" },
        { "a property ambrel does not read is named", "#:property TargetFramework=net9.0\nConsole.WriteLine(1);\n", 1,
            "d.cs(1,1): error: '#:property TargetFramework' is not a property ambrel reads; it reads LangVersion, Nullable, "
            "AllowUnsafeBlocks and Optimize" },
        { "a package line names a package", "#:package\nConsole.WriteLine(1);\n", 1,
            "d.cs(1,1): error: '#:package' names no package" },
        { "an unknown directive", "// first\n  #:sdk Microsoft.NET.Sdk.Web\nConsole.WriteLine(1);\n", 1,
            "d.cs(2,3): error: '#:sdk' has no meaning to ambrel" },
        { "a property without a value", "#:property Nullable enable\nConsole.WriteLine(1);\n", 1,
            "d.cs(1,1): error: '#:property Nullable enable' gives no value: write '#:property Name=Value'" },
        { "a property line names no property", "#:property\nConsole.WriteLine(1);\n", 1,
            "d.cs(1,1): error: '#:property' names no property: write '#:property Name=Value'" },
        { "Optimize takes true or false", "#:property Optimize=yes\nConsole.WriteLine(1);\n", 1,
            "d.cs(1,1): error: '#:property Optimize' takes true or false, not 'yes'" },
        { "a directive after the code", "Console.WriteLine(1);\n#:package Sample.Words@1.0.0\n", 1,
            "d.cs(2,1): error: '#:package Sample.Words@1.0.0' comes after code: directives come first, before any code" },
    };
    for (const auto& item : cases) {
        const CScratchDirectory scratch;
        scratch.Write("d.cs", item.text);
        // No form is given on the command line, so the tool must deal with the directives before
        // or while it tells the form from the text.
        const CToolResult result = RunAmbrel({ "run", "d.cs" }, scratch.Path());
        EXPECT_EQ(result.exitCode, item.exitCode) << item.what << "\n" << Describe(result);
        // Compares the beginning only: a refused directive must be the first thing reported, ahead
        // of what the compiler may have to say.
        EXPECT_EQ(result.err.substr(0, item.err.size()), item.err) << item.what << "\n" << Describe(result);
    }
}

// Each pair differs only in a property's value, so the compile cache must tell them apart too.
TEST(ProgramForm, PropertiesChooseTheCompilersOptions)
{
    // Values are refused at two levels. One that the tool itself checks, such as Nullable=maybe,
    // is reported at the directive's position with exit code 1. A language version unknown to the
    // compiler is reported without a position and with exit code 2. In VB the directive is written
    // behind an apostrophe, so that to the VB compiler the line is a comment.
    const struct {
        const char* what;
        const char* file;
        std::string text;
        int exitCode;
        std::string out;
        std::string err;
    } cases[] = {
        { "unsafe code allowed", "u.cs", "#:property AllowUnsafeBlocks=true\nunsafe { int x = 5; int* p = &x; Console.WriteLine(*p); }\n", 0,
            "5\n", "" },
        { "unsafe code refused", "u.cs", "#:property AllowUnsafeBlocks=false\nunsafe { int x = 5; int* p = &x; Console.WriteLine(*p); }\n", 1,
            "", "u.cs(2,1): error CS0227: " },
        { "an older C#", "v.cs", "#:property LangVersion=7.3\nConsole.WriteLine((1, 2) switch { (1, _) => \"one\", _ => \"other\" });\n", 1,
            "", "v.cs(2,26): error CS8370: Feature 'recursive patterns' is not available in C# 7.3." },
        { "the latest C#", "v.cs", "#:property LangVersion=latest\nConsole.WriteLine((1, 2) switch { (1, _) => \"one\", _ => \"other\" });\n", 0,
            "one\n", "" },
        { "nullable warnings in a procedure", "n.cs", "#:property Nullable=enable\nstring s = null;\nhost.WriteLine(s ?? \"ran\");\n", 0, "ran\n",
            "n.cs(2,12): warning CS8600: " },
        { "none in a program", "n.cs", "#:property Nullable=disable\nstring s = null;\nConsole.WriteLine(s ?? \"ran\");\n", 0, "ran\n", "" },
        { "an older VB for a program", "p.vb",
            "'#:property LangVersion=9\nModule Program\n    Sub Main()\n        Console.WriteLine(\"vb 9\")\n    End Sub\nEnd Module\n", 0,
            "vb 9\n", "" },
        { "an older VB refuses what came later", "p.vb",
            "'#:property LangVersion=9\nModule Program\n    Sub Main()\n        Console.WriteLine(\n            \"vb 9\")\n    End Sub\nEnd Module\n",
            1, "", "p.vb(4,9): error BC36716: Visual Basic 9.0 does not support implicit line continuation." },
        { "C#'s properties are not VB's", "p.vb", "'#:property Nullable=enable\nhost.WriteLine(\"x\")\n", 1, "",
            "p.vb(1,1): error: '#:property Nullable' applies to C# only\n" },
        { "Nullable takes its four words", "n.cs", "#:property Nullable=maybe\nhost.WriteLine(\"x\");\n", 1, "",
            "n.cs(1,1): error: '#:property Nullable' takes enable, disable, warnings or annotations, not 'maybe'\n" },
        { "a version the compiler does not know", "v.cs", "#:property LangVersion=banana\nhost.WriteLine(\"x\");\n", 2, "",
            "ambrel: 'banana' is not a C# language version" },
    };
    // The two cases of a pair also share their file name, which leaves the property's value as the
    // only difference in what the tool is given to compile.
    for (const auto& item : cases) {
        const CScratchDirectory scratch;
        scratch.Write(item.file, item.text);
        const CToolResult result = RunAmbrel({ "run", item.file }, scratch.Path());
        EXPECT_EQ(result.exitCode, item.exitCode) << item.what << "\n" << Describe(result);
        EXPECT_EQ(result.out, item.out) << item.what << "\n" << Describe(result);
        EXPECT_EQ(result.err.substr(0, item.err.size()), item.err) << item.what << "\n" << Describe(result);
        // The prefix comparison above accepts everything when the expected text is empty. This
        // second check makes an empty expectation mean that nothing was written, which is what
        // proves that Nullable=disable silences the warning.
        if (item.err.empty())
            EXPECT_EQ(result.err, "") << item.what;
    }
}

// The whole report: the program's own frames, none of the code that calls its Main.
TEST(ProgramForm, AProgramsFailureIsReportedAtItsLine)
{
    const struct {
        const char* file;
        std::string text;
        std::string err;
    } cases[] = {
        { "fail.cs", "Console.WriteLine(args.Length);\nthrow new InvalidOperationException(\"no\");\n",
            "fail.cs(2,1): error: System.InvalidOperationException: no\n   at Program.<Main>$(String[] args) in fail.cs:line 2\n" },
        { "main.cs", "class Program\n{\n    static void Main() =>\n        throw new InvalidOperationException(\"no\");\n}\n",
            "main.cs(4,9): error: System.InvalidOperationException: no\n   at Program.Main() in main.cs:line 4\n" },
        { "fail.vb", "Module Program\n    Sub Main()\n        Throw New InvalidOperationException(\"vb\")\n    End Sub\nEnd Module\n",
            "fail.vb(3,9): error: System.InvalidOperationException: vb\n   at Program.Main() in fail.vb:line 3\n" },
        { "args.vb",
            "Module Program\n    Function Main(args As String()) As Integer\n        Return Twice(args.Length)\n    End Function\n\n"
            "    Function Twice(n As Integer) As Integer\n        Return 2 \\ (n - n)\n    End Function\nEnd Module\n",
            "args.vb(7,9): error: System.DivideByZeroException: Attempted to divide by zero.\n   at Program.Twice(Int32 n) in args.vb:line 7\n"
            "   at Program.Main(String[] args) in args.vb:line 3\n" },
    };
    for (const auto& item : cases) {
        const CScratchDirectory scratch;
        scratch.Write(item.file, item.text);
        const CToolResult result = RunAmbrel({ "run", item.file }, scratch.Path());
        EXPECT_EQ(result.exitCode, 3) << item.file << "\n" << Describe(result);
        // Compared whole and not as a prefix, so one more frame after the program's own would fail
        // here.
        EXPECT_EQ(result.err, item.err) << item.file << "\n" << Describe(result);
    }
}

} // namespace
} // namespace ToolTests

// What a user of the tool expects beyond compiling and running: default imports, standard input,
// option forms, checks of what is given, the script's exit code, text encodings.
#include <gtest/gtest.h>

#include "ToolRunner.h"

namespace ToolTests {
namespace {

// Runs the command-line tool on small scripts and checks its exit code, standard output and
// standard error. Each test passes a table of cases to one shared loop, which writes a case's
// files to a scratch directory, runs the tool there with the case's arguments and input, and
// compares the three results. Cases share no files, so a table can reuse a file name with other
// content, and their order doesn't matter.
struct CFile {
    std::string name;
    std::string content;
};

// Cases are brace-initialised by position, so moving or inserting a field shifts the values of
// every table below. Trailing fields may be left out: a case that stops after its expected output
// gets an empty errHas and so also demands a silent standard error.
struct CConvenienceCase {
    const char* name;
    // Empty when the script comes from standard input or when no script is needed, as with
    // --version.
    std::vector<CFile> files;
    std::vector<std::string> arguments;
    std::string input;
    // In the tables, 0 is success, 1 a script that doesn't compile, 2 arguments or a file the tool
    // can't accept, and 3 a script that fails while running. A script may also choose its own
    // code, such as 7.
    int exitCode;
    // Standard output exactly, or its start when outIsPrefix.
    std::string out;
    // A part of standard error; empty: nothing on standard error.
    std::string errHas;
    // Last and defaulted, so only a case whose full output can't be fixed in advance has to
    // mention it.
    bool outIsPrefix = false;
};

// Uses EXPECT rather than ASSERT checks, so one failing case doesn't hide the ones after it. The
// case name is streamed into each message because all cases of a table report from the same source
// lines.
void expectCases(const std::vector<CConvenienceCase>& cases)
{
    for (const CConvenienceCase& item : cases) {
        // Declared inside the loop so that each case starts with its own directory and sees no
        // file from the case before.
        const CScratchDirectory scratch;
        for (const CFile& file : item.files)
            scratch.Write(file.name, file.content);
        // The arguments give bare file names such as imports.cs, and the expected diagnostics
        // repeat them bare, so the tool is given the scratch path along with them.
        const CToolResult result = RunAmbrel(item.arguments, scratch.Path(), {}, item.input);
        EXPECT_EQ(result.exitCode, item.exitCode) << item.name << "\n" << Describe(result);
        // The substr starts at 0, so output shorter than the expected start can't throw: it yields
        // the shorter text and the comparison fails normally.
        if (item.outIsPrefix)
            EXPECT_EQ(result.out.substr(0, item.out.size()), item.out) << item.name << "\n" << Describe(result);
        else
            EXPECT_EQ(result.out, item.out) << item.name << "\n" << Describe(result);
        // An empty errHas has to be a separate branch: find with an empty string succeeds at
        // position 0 in any text, so unexpected error output would pass unnoticed.
        if (item.errHas.empty())
            EXPECT_EQ(result.err, "") << item.name;
        else
            EXPECT_NE(result.err.find(item.errHas), std::string::npos) << item.name << "\n" << Describe(result);
    }
}

// Execute takes two values and a host. The host is not counted as a command-line argument, so "x"
// "3" is a full call printing x3, while "x" alone is reported as 1 of 2.
const std::string WholeSourceWithArguments = "public static class Main\n{\n"
                                             "    public static void Execute(string name, int n, Ambrel.Host.IHost host)\n"
                                             "    {\n        host.WriteLine(name + n);\n    }\n}\n";

TEST(Conveniences, DefaultImportsPerLanguage)
{
    // Compile errors are expected on standard error under run but on standard output under check,
    // so the two failing cases fill different fields. Column 52 in whole.cs is where Console
    // begins, after 51 characters of class and method header.
    expectCases({
        { "C#", { { "imports.cs",
                    "Console.WriteLine(\"x\"); var l = new List<int> { 1 }; var b = new StringBuilder();\n"
                    "bool e = File.Exists(\"none\"); host.WriteLine(l.Sum().ToString());\n" } },
            { "run", "imports.cs" }, "", 0, "x\n1\n" },
        { "VB.NET", { { "imports.vb",
                        "Console.WriteLine(\"x\")\nDim l As New List(Of Integer) From {1, 2}\nhost.WriteLine(Left(\"ab\", 1) & l.Sum())\n" } },
            { "run", "imports.vb" }, "", 0, "x\na3\n" },
        { "JScript", { { "imports.js", "Console.WriteLine(\"x\");\n" } }, { "run", "imports.js" }, "", 0, "x\n" },
        { "--no-default-imports", { { "bare.cs", "Console.WriteLine(\"x\");\n" } }, { "run", "--no-default-imports", "bare.cs" }, "",
            1, "", "bare.cs(1,1): error CS0103: The name 'Console' does not exist in the current context" },
        { "a whole source imports for itself", { { "whole.cs", "public class Main { public static void Execute() { Console.Write(1); } }\n" } },
            { "check", "--assembly", "whole.cs" }, "", 1,
            "whole.cs(1,52): error CS0103: The name 'Console' does not exist in the current context\n" },
    });
}

TEST(Conveniences, StandardInputAndOptionForms)
{
    // The --version case matches only a start ending in ".NET 10.", so whatever follows in the
    // runtime's version may change without breaking it.
    expectCases({
        { "a script from standard input", {}, { "run", "--lang", "cs", "-" }, "host.WriteLine(\"from stdin\");\n", 0, "from stdin\n" },
        { "its diagnostics name <stdin>", {}, { "check", "--lang=vb", "-" }, "Dim x As Integer = undefinedName\n", 1,
            "<stdin>(1,20): error BC30451: 'undefinedName' is not declared. It may be inaccessible due to its protection level.\n" },
        { "standard input needs --lang", {}, { "run", "-" }, "return;\n", 2, "",
            "ambrel: a script read from standard input ('-') needs --lang cs|vb|js (see ambrel --help)\n" },
        { "--name=value", { { "script.txt", "host.WriteLine(\"ok\");\n" } }, { "run", "--lang=cs", "script.txt" }, "", 0, "ok\n" },
        { "a flag takes no value", { { "a.cs", "return;\n" } }, { "check", "--assembly=yes", "a.cs" }, "", 2, "",
            "ambrel: option '--assembly' takes no value (see ambrel --help)\n" },
        { "--version", {}, { "--version" }, "", 0, "ambrel 1.0.0\n.NET 10.", "", true },
    });
}

TEST(Conveniences, WhatIsGivenIsChecked)
{
    // Wrong options or argument values end with 2, before any script output, while a script that
    // doesn't compile gives 1. Declaring any parameter with -p drops the implicit host, hence the
    // hint appended to the compiler's own message in both C# and JScript.
    expectCases({
        { "a parameter name must be an identifier", { { "a.cs", "return;\n" } }, { "check", "-p", "1x:int", "a.cs" }, "", 2, "",
            "ambrel: '1x' in '-p 1x:int' is not a parameter name: use letters, digits and _, not starting with a digit "
            "(see ambrel --help)\n" },
        { "with -p, host must be declared too", { { "h.cs", "host.WriteLine(n.ToString());\n" } },
            { "run", "-p", "n:int", "h.cs", "5" }, "", 1, "",
            "h.cs(1,1): error CS0103: The name 'host' does not exist in the current context (declare it with -p host:host)\n" },
        { "the same hint in JScript", { { "h.js", "host.WriteLine(n);\n" } }, { "check", "-p", "n:int", "h.js" }, "", 1,
            "h.js(1,1): error JS1135: Variable 'host' has not been declared (declare it with -p host:host)\n" },
        { "a whole source runs with its own parameters", { { "w.cs", WholeSourceWithArguments } },
            { "run", "--assembly", "w.cs", "x", "3" }, "", 0, "x3\n" },
        { "a whole source's ARGs are counted", { { "w.cs", WholeSourceWithArguments } }, { "run", "--assembly", "w.cs", "x" }, "", 2,
            "", "ambrel: the script takes 2 arguments (name:string n:int), but 1 was given (see ambrel --help)\n" },
        { "and converted", { { "w.cs", WholeSourceWithArguments } }, { "run", "--assembly", "w.cs", "x", "y" }, "", 2, "",
            "ambrel: the value 'y' for parameter 'n' is not a 32-bit integer (see ambrel --help)\n" },
        { "-p must match Main.Execute", { { "w.cs", WholeSourceWithArguments } },
            { "run", "--assembly", "-p", "a:int", "w.cs", "1" }, "", 2, "",
            "ambrel: w.cs: Main.Execute takes (name:string n:int host:host), but -p declares (a:int) (see ambrel --help)\n" },
        { "a bare display name is shown as given", { { "r.cs", "return;\n" } },
            { "check", "-r", "bad.dll=Vendor.Api.dll", "r.cs" }, "", 1,
            "r.cs(1,1): error CS0006: Metadata file 'Vendor.Api.dll' could not be found\n" },
    });
}

TEST(Conveniences, ArgumentsAndExitCode)
{
    // The empty argument must survive as its own item, giving 4:[a][b c][][d], and indexes start
    // at 0, so Argument(1) of a, b is b. For the exit code, an exception beats
    // Environment.ExitCode (3, not 7), and so does an int returned from Execute, even 0 over 9.
    expectCases({
        { "each argument as given", { { "args.cs",
                                        "var parts = new List<string>();\n"
                                        "for (int i = 0; i < host.ArgumentCount; i++) parts.Add(\"[\" + host.Argument(i) + \"]\");\n"
                                        "host.WriteLine(host.ArgumentCount + \":\" + string.Join(\"\", parts));\n" } },
            { "run", "args.cs", "a", "b c", "", "d" }, "", 0, "4:[a][b c][][d]\n" },
        { "JScript passes the index as a number", { { "args.js", "host.WriteLine(host.Argument(1));\n" } },
            { "run", "args.js", "a", "b" }, "", 0, "b\n" },
        { "an index out of range fails the script", { { "range.cs", "host.Argument(5);\n" } }, { "run", "range.cs", "a" }, "", 3, "",
            "Argument(5) is out of range: the script has 1 argument." },
        { "Environment.ExitCode is the tool's", { { "code.cs", "Environment.ExitCode = 7;\n" } }, { "run", "code.cs" }, "", 7, "" },
        { "a failing script keeps 3", { { "fails.cs", "Environment.ExitCode = 7; throw new Exception(\"no\");\n" } },
            { "run", "fails.cs" }, "", 3, "", "no" },
        { "an int Execute returns is the exit code", { { "int.cs", "public static class Main {\n  public static int Execute() => 7;\n}\n" } },
            { "run", "--assembly", "int.cs" }, "", 7, "" },
        { "over the one Environment.ExitCode set, as Main's", { { "over.cs",
            "public static class Main {\n  public static int Execute() { System.Environment.ExitCode = 9; return 0; }\n}\n" } },
            { "run", "--assembly", "over.cs" }, "", 0, "" },
        { "an awaited Task<int>", { { "task.cs", "using System.Threading.Tasks;\npublic static class Main {\n"
            "  public static async Task<int> Execute() { await Task.Delay(5); return 5; }\n}\n" } },
            { "run", "--assembly", "task.cs" }, "", 5, "" },
        { "a VB Function", { { "code.vb", "Public Class Main\n  Public Shared Function Execute() As Integer\n    Return 6\n"
            "  End Function\nEnd Class\n" } }, { "run", "--assembly", "code.vb" }, "", 6, "" },
    });
}

TEST(Conveniences, TextEncodings)
{
    // The text has 23 characters of two bytes each, hence the explicit 46: without a length, the
    // string would end at the first zero byte. The low byte comes first, so é is E9 00, and the
    // script must print it as the UTF-8 bytes C3 A9.
    const std::string utf16Le = std::string("\xFF\xFE", 2) + std::string("h\0o\0s\0t\0.\0W\0r\0i\0t\0e\0L\0i\0n\0e\0(\0\"\0c\0a\0f\0\xE9\0\"\0)\0;\0", 46);
    // The same 23 characters with the high byte first. This literal begins with a zero byte, so
    // without its length it would be empty.
    const std::string utf16Be = std::string("\xFE\xFF", 2) + std::string("\0h\0o\0s\0t\0.\0W\0r\0i\0t\0e\0L\0i\0n\0e\0(\0\"\0c\0a\0f\0\xE9\0\"\0)\0;", 46);
    // Expected offsets are zero-based bytes in the file. In latin1.cs, 16 bytes up to the opening
    // quote and three for caf put E9 at 19. In marked.cs, a three-byte mark and two slashes give
    // 5. In half.cs, the mark and two slashes take six bytes, so the unpaired surrogate starts at
    // 6; in odd.cs the same count leaves a single byte at 6.
    expectCases({
        { "UTF-8", { { "utf8.cs", "host.WriteLine(\"caf\xC3\xA9\");\n" } }, { "run", "utf8.cs" }, "", 0, "caf\xC3\xA9\n" },
        { "UTF-16 little endian with its mark", { { "le.cs", utf16Le } }, { "run", "le.cs" }, "", 0, "caf\xC3\xA9\n" },
        { "UTF-16 big endian with its mark", { { "be.cs", utf16Be } }, { "run", "be.cs" }, "", 0, "caf\xC3\xA9\n" },
        { "Latin-1 is refused at its first foreign byte", { { "latin1.cs", "host.WriteLine(\"caf\xE9\");\n" } }, { "run", "latin1.cs" },
            "", 2, "",
            "ambrel: cannot read 'latin1.cs': it is not UTF-8 text (the byte at offset 19 is not): save it as UTF-8, or as UTF-16 "
            "with a byte order mark\n" },
        // Offsets count the byte order mark too.
        { "after a UTF-8 mark", { { "marked.cs", "\xEF\xBB\xBF//\xE9\n" } }, { "check", "marked.cs" }, "", 2, "",
            "ambrel: cannot read 'marked.cs': it is not UTF-8 text (the byte at offset 5 is not): save it as UTF-8, or as UTF-16 "
            "with a byte order mark\n" },
        { "half a surrogate pair in UTF-16", { { "half.cs", std::string("\xFF\xFE/\0/\0\x3D\xD8\n\0", 10) } }, { "check", "half.cs" }, "",
            2, "",
            "ambrel: cannot read 'half.cs': it is not UTF-16 text (the byte at offset 6 is not): save it as UTF-8, or as UTF-16 "
            "with a byte order mark\n" },
        { "an odd byte at the end of UTF-16", { { "odd.cs", std::string("\xFE\xFF\0/\0/\0", 7) } }, { "check", "odd.cs" }, "", 2, "",
            "ambrel: cannot read 'odd.cs': it is not UTF-16 text (the byte at offset 6 is not): save it as UTF-8, or as UTF-16 "
            "with a byte order mark\n" },
    });
}

} // namespace
} // namespace ToolTests

// The same scripts under `dotnet run FILE` (the SDK's file-based programs, Debug) and under ambrel:
// the same output, the same failure and chain, the same script frames (file and line).
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ToolRunner.h"

namespace ToolTests {
namespace {

// What `dotnet run` needs to start a C# whole source that ambrel runs as Main.Execute: an entry point,
// on a line of its own after the source, whose frames are left out of the comparison.
constexpr const char* Launcher = "static class Launcher { static void Main() => global::Main.Execute(); }\n";
constexpr const char* AsyncLauncher =
    "static class Launcher { static async System.Threading.Tasks.Task Main() => await global::Main.Execute(); }\n";
constexpr const char* NumberLauncher = "static class Launcher { static int Main() => global::Main.Execute(); }\n";

enum class TForm { Procedure, WholeSource, Program };

struct CComparedCase {
    const char* name;
    TForm form;
    std::string text;
    // Ends the file for dotnet run when the form is a whole source.
    const char* launcher = Launcher;
};

std::vector<std::string> formOptions(TForm form)
{
    switch (form) {
    case TForm::WholeSource:
        return { "--assembly" };
    case TForm::Program:
        return { "--program" };
    case TForm::Procedure:
        break;
    }
    return {};
}

std::string afterPrefix(const std::string& line, const std::string& prefix)
{
    return line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : std::string();
}

// The failure as both print it, reduced to what they share: the escaped exception's "TYPE: message",
// the chain's " ---> " and end lines, and each frame of the script's own file as "line N", frames
// at or past lastLine left out.
std::vector<std::string> failureOf(const std::string& err, const std::string& file, int lastLine)
{
    std::vector<std::string> items;
    for (const std::string& line : Lines(err)) {
        const size_t in = line.rfind(" in ");
        const size_t number = line.rfind(":line ");
        if (line.rfind("   at ", 0) == 0) {
            if (in == std::string::npos || number == std::string::npos || number < in)
                continue;
            const std::string frameFile = line.substr(in + 4, number - in - 4);
            const int frameLine = std::stoi(line.substr(number + 6));
            if (std::filesystem::path(frameFile).filename() == file && frameLine < lastLine)
                items.push_back("line " + std::to_string(frameLine));
        } else if (line.rfind(" ---> ", 0) == 0 || line == "   --- End of inner exception stack trace ---") {
            items.push_back(line);
        } else if (items.empty() && !afterPrefix(line, "Unhandled exception. ").empty()) {
            items.push_back(afterPrefix(line, "Unhandled exception. "));
        } else if (items.empty() && line.find("): error: ") != std::string::npos) {
            items.push_back(line.substr(line.find("): error: ") + 10));
        }
    }
    return items;
}

// What the program wrote, without the compiler's warnings that dotnet run prints before it.
std::string withoutWarnings(const std::string& out)
{
    std::string kept;
    for (const std::string& line : Lines(out))
        if (line.find(": warning CS") == std::string::npos)
            kept += line + "\n";
    return kept;
}

int lineCount(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(DotnetRun, ScriptsFailAsTheSdksFileBasedProgramsDo)
{
    const CComparedCase cases[] = {
        { "an index the runtime checks", TForm::Procedure,
            "var a = new int[3];\nConsole.WriteLine(\"start\");\nConsole.WriteLine(a[5]);\n" },
        { "a null the runtime checks", TForm::Procedure,
            "string s = Environment.GetEnvironmentVariable(\"AMBREL_NOT_SET\");\nConsole.WriteLine(s.Length);\n" },
        { "a cast", TForm::Procedure, "object o = \"text\";\nint n = (int)o;\n" },
        { "a missing key", TForm::Procedure,
            "var prices = new Dictionary<string, int> { [\"tea\"] = 2 };\nConsole.WriteLine(prices[\"coffee\"]);\n" },
        { "an index inside a local function", TForm::Procedure,
            "int At(int[] items, int index)\n{\n    return items[index];\n}\nConsole.WriteLine(At(new int[1], 3));\n" },
        { "the chain: the exception thrown in a catch, then its inner one", TForm::Procedure,
            "try\n{\n    throw new IOException(\"disk\");\n}\ncatch (IOException e)\n{\n"
            "    throw new ApplicationException(\"could not start the app\", e);\n}\n" },
        { "a method called from Execute", TForm::WholeSource,
            "using System;\n\npublic static class Main\n{\n    public static void Execute()\n    {\n"
            "        new Account(10).Withdraw(25);\n    }\n}\n\npublic sealed class Account(int balance)\n{\n"
            "    public void Withdraw(int amount)\n    {\n        if (amount > balance)\n"
            "            throw new InvalidOperationException($\"cannot take {amount} from {balance}\");\n    }\n}\n" },
        { "an index in Execute", TForm::WholeSource,
            "public static class Main\n{\n    public static void Execute()\n    {\n        var a = new int[3];\n"
            "        System.Console.WriteLine(\"start\");\n        System.Console.WriteLine(a[5]);\n    }\n}\n" },
        { "a failure after an await", TForm::WholeSource,
            "using System.Threading.Tasks;\n\npublic static class Main\n{\n    public static async Task Execute()\n    {\n"
            "        await Task.Delay(10);\n        System.Console.WriteLine(\"later\");\n"
            "        throw new System.InvalidOperationException(\"after await\");\n    }\n}\n",
            AsyncLauncher },
        { "an int Execute returns", TForm::WholeSource,
            "public static class Main\n{\n    public static int Execute() => 7;\n}\n", NumberLauncher },
        { "a program's Main and a method it calls", TForm::Program,
            "class Program\n{\n    static void Main()\n    {\n        Console.WriteLine(Parse(\"12\") + Parse(\"x\"));\n    }\n\n"
            "    static int Parse(string text) => int.Parse(text);\n}\n" },
        { "a program's exit code", TForm::Program, "Console.WriteLine(\"done\");\nreturn 5;\n" },
    };
    const CScratchDirectory scratch;
    const std::string data = scratch.Path() + "/data";
    std::filesystem::create_directory(data);
    // dotnet run keeps what it builds under XDG_DATA_HOME: here, in the scratch directory.
    const TEnvironment environment = { { "XDG_DATA_HOME", data }, { "DOTNET_NOLOGO", "1" },
        { "DOTNET_CLI_TELEMETRY_OPTOUT", "1" }, { "DOTNET_SKIP_FIRST_TIME_EXPERIENCE", "1" } };
    int index = 0;
    for (const CComparedCase& item : cases) {
        const std::string file = "case" + std::to_string(++index) + ".cs";
        const int lastLine = lineCount(item.text) + 1;
        scratch.Write(file, item.form == TForm::WholeSource ? item.text + item.launcher : item.text);
        const CToolResult dotnet = RunProgram(AMBREL_DOTNET, { "run", file }, scratch.Path(), environment);
        std::vector<std::string> arguments = { "run", "--no-cache" };
        for (const std::string& option : formOptions(item.form))
            arguments.push_back(option);
        arguments.push_back(file);
        const CToolResult ambrel = RunAmbrel(arguments, scratch.Path());
        EXPECT_EQ(ambrel.out, withoutWarnings(dotnet.out)) << item.name << "\n" << Describe(ambrel);
        // A failure has at least its heading and the frame of the failing statement.
        EXPECT_TRUE(dotnet.exitCode != 134 || failureOf(dotnet.err, file, lastLine).size() >= 2) << item.name << "\n" << dotnet.err;
        EXPECT_EQ(failureOf(ambrel.err, file, lastLine), failureOf(dotnet.err, file, lastLine))
            << item.name << "\n--- ambrel:\n" << ambrel.err << "--- dotnet run:\n" << dotnet.err;
        // An unhandled exception aborts dotnet's program (134); ambrel reports it with 3.
        EXPECT_EQ(ambrel.exitCode, dotnet.exitCode == 134 ? 3 : dotnet.exitCode) << item.name << "\n" << Describe(dotnet);
    }
}

} // namespace
} // namespace ToolTests

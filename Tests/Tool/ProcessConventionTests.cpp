// What a script sees of its process, as a program run by the dotnet command sees it: its own file and
// command line, the culture the environment names, ProcessExit at the end and on a signal.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "ToolRunner.h"

namespace ToolTests {
namespace {

// The same text is used two ways: as the statements of id.cs and, in the whole source case, pasted
// into the body of a method. It must therefore stay valid in both places, with no using directive
// or type declaration of its own. A missing EntryPoint value is printed as (none), so that the
// expected text shows it as a line instead of a gap.
constexpr const char* IdentityScript = R"cs(Console.WriteLine(AppContext.GetData("EntryPointFilePath") ?? "(none)");
Console.WriteLine(AppContext.GetData("EntryPointFileDirectoryPath") ?? "(none)");
Console.WriteLine(AppContext.BaseDirectory);
Console.WriteLine(string.Join("|", Environment.GetCommandLineArgs()));
)cs";

TEST(ProcessConventions, TheScriptKnowsItsFileItsDirectoryAndItsCommandLine)
{
    const CScratchDirectory scratch;
    const std::string& directory = scratch.Path();
    scratch.Write("id.cs", IdentityScript);
    // These are the first three lines the script prints for a file. The third ends in a slash
    // because AppContext.BaseDirectory is expected with its trailing separator, while the
    // directory on the second line has none. Each row adds the command line, whose first element
    // is the script's own path.
    const std::string identity = directory + "/id.cs\n" + directory + "\n" + directory + "/\n";
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::string input;
        std::string out;
    } cases[] = {
        { "no arguments", { "run", "id.cs" }, "", identity + directory + "/id.cs\n" },
        { "a -- right after the file is dropped", { "run", "id.cs", "--", "a", "b c" }, "", identity + directory + "/id.cs|a|b c\n" },
        { "a later -- is an argument", { "run", "id.cs", "a", "--", "--" }, "", identity + directory + "/id.cs|a|--|--\n" },
        { "a whole source too", { "run", "--assembly", "--lang", "cs", "-", "x" },
            std::string("using System;\npublic static class Main { public static void Execute() {\n") + IdentityScript + "} }\n",
            "(none)\n(none)\n" + directory + "/\n-|x\n" },
    };
    // The cases share one scratch directory, since they only read id.cs. The last row names no
    // file: its source goes in as the input and is called "-", so both entry point values are
    // (none), the base directory is still the scratch directory, and the command line begins with
    // "-" in place of a path.
    for (const auto& item : cases) {
        const CToolResult result = RunAmbrel(item.arguments, directory, {}, item.input);
        EXPECT_EQ(result.exitCode, 0) << item.what << "\n" << Describe(result);
        EXPECT_EQ(result.out, item.out) << item.what << "\n" << Describe(result);
    }
}

TEST(ProcessConventions, CultureComesFromTheEnvironmentAsUnderTheDotnetCommand)
{
    const CScratchDirectory scratch;
    scratch.Write("culture.cs",
        "Console.WriteLine($\"[{System.Globalization.CultureInfo.CurrentCulture.Name}] "
        "[{System.Globalization.CultureInfo.CurrentUICulture.Name}] {1.5}\");\n");
    // The rows fix the order of precedence: LC_ALL beats LC_MESSAGES, which beats LANG. With
    // ru_RU, fr_FR and de_DE given together the result is ru-RU. C, POSIX, C.UTF-8 and no variable
    // at all give the invariant culture, whose name is empty. The number 1.5 shows that formatting
    // follows as well: 1,5 in German, 1.5 in English and invariant.
    const struct {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        std::string out;
    } cases[] = {
        { nullptr, nullptr, "de_DE.UTF-8", "[de-DE] [de-DE] 1,5\n" },
        { nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", "[fr-FR] [fr-FR] 1,5\n" },
        { "ru_RU.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", "[ru-RU] [ru-RU] 1,5\n" },
        { nullptr, nullptr, "en_US.UTF-8", "[en-US] [en-US] 1.5\n" },
        { "C", nullptr, "de_DE.UTF-8", "[] [] 1.5\n" },
        { nullptr, nullptr, "POSIX", "[] [] 1.5\n" },
        { nullptr, nullptr, "C.UTF-8", "[] [] 1.5\n" },
        { nullptr, nullptr, nullptr, "[] [] 1.5\n" },
    };
    // A null pointer becomes nullopt and not an empty string, so a row can tell a variable without
    // a value from one set to empty text. The three variables are passed in every case, to keep
    // the locale of the machine that runs the tests out of the result.
    const auto value = [](const char* text) { return text ? std::optional<std::string>(text) : std::nullopt; };
    for (const auto& item : cases) {
        const TEnvironment environment = { { "LC_ALL", value(item.lcAll) }, { "LC_MESSAGES", value(item.lcMessages) },
            { "LANG", value(item.lang) } };
        const CToolResult result = RunAmbrel({ "run", "culture.cs" }, scratch.Path(), environment);
        EXPECT_EQ(result.exitCode, 0) << Describe(result);
        EXPECT_EQ(result.out, item.out) << (item.lang ? item.lang : "(no LANG)") << "\n" << Describe(result);
    }
}

constexpr const char* ExitHandler = "AppDomain.CurrentDomain.ProcessExit += (sender, e) => Console.WriteLine(\"exit handler\");\n";

// The output is compared whole, so a handler that ran twice would show as a second "exit handler"
// line and fail the test.
TEST(ProcessConventions, ProcessExitHandlersRunOnceWhenTheScriptEnds)
{
    const struct {
        const char* what;
        std::string script;
        int exitCode;
        std::string out;
        std::string err;
    } cases[] = {
        { "after the script's output", std::string(ExitHandler) + "Console.WriteLine(\"script\");\n", 0, "script\nexit handler\n", "" },
        { "with the exit code the script set", std::string(ExitHandler) + "Environment.ExitCode = 7;\n", 7, "exit handler\n", "" },
        { "not after a failure", std::string(ExitHandler) + "throw new InvalidOperationException(\"no\");\n", 3, "",
            "p.cs(2,1): error: System.InvalidOperationException: no" },
        { "a handler's exception is a failure at its line",
            "AppDomain.CurrentDomain.ProcessExit += (sender, e) =>\n    throw new InvalidOperationException(\"late\");\n", 3, "",
            "p.cs(2,5): error: System.InvalidOperationException: late" },
    };
    for (const auto& item : cases) {
        const CScratchDirectory scratch;
        scratch.Write("p.cs", item.script);
        const CToolResult result = RunAmbrel({ "run", "p.cs" }, scratch.Path());
        EXPECT_EQ(result.exitCode, item.exitCode) << item.what << "\n" << Describe(result);
        EXPECT_EQ(result.out, item.out) << item.what << "\n" << Describe(result);
        // Only the beginning of the error text is compared, which leaves the stack frames after it
        // free. An empty expectation matches whatever was written there.
        EXPECT_EQ(result.err.substr(0, item.err.size()), item.err) << item.what << "\n" << Describe(result);
    }
}

TEST(ProcessConventions, ASignalRunsTheProcessExitHandlersAndThenEndsTheTool)
{
    const struct {
        const char* what;
        int signal;
        const char* handler;
        std::string out;
    } cases[] = {
        { "SIGTERM", SIGTERM, "Console.WriteLine(\"exit handler\")", "exit handler\n" },
        { "SIGINT", SIGINT, "Console.WriteLine(\"exit handler\")", "exit handler\n" },
        { "a handler that does not end is left after a grace period", SIGTERM,
            "{ Console.WriteLine(\"stuck\"); System.Threading.Thread.Sleep(System.Threading.Timeout.Infinite); }", "stuck\n" },
    };
    for (const auto& item : cases) {
        const CScratchDirectory scratch;
        // The handler is subscribed before the file "ready" is written, and that file's name goes
        // to RunAmbrelAndSignal. In the other order a signal could arrive while no handler was in
        // place. The sleep of 120000 ms keeps the script alive for the signal; if it went on past
        // the sleep, "not reached" would spoil the exact output.
        scratch.Write("wait.cs", std::string("AppDomain.CurrentDomain.ProcessExit += (sender, e) => ") + item.handler
                + ";\nSystem.IO.File.WriteAllText(\"ready\", \"\");\nSystem.Threading.Thread.Sleep(120000);\n"
                  "Console.WriteLine(\"not reached\");\n");
        const CToolResult result = RunAmbrelAndSignal({ "run", "wait.cs" }, scratch.Path(), "ready", item.signal);
        EXPECT_EQ(result.out, item.out) << item.what << "\n" << Describe(result);
        // The tool has to end by the signal itself and not by an ordinary exit after the handlers,
        // so the number in the note must be that of the signal sent. This also holds for the
        // handler that sleeps forever.
        EXPECT_NE(result.err.find("[killed by signal " + std::to_string(item.signal) + "]"), std::string::npos)
            << item.what << "\n" << Describe(result);
    }
}

} // namespace
} // namespace ToolTests

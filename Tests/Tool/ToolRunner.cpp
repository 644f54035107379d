/*
 * Runs a program as a child process for the tests and hands back its exit code and captured
 * output. The public run functions all go through runProgram, which forks, lets execInChild
 * redirect the standard streams to files and replace the process, calls a hook while the child is
 * alive, then waits and reads the files. Files rather than pipes mean that a child with much
 * output never blocks on an unread pipe. Scratch directories own the temporary files and remove
 * them when they go out of scope.
 */
#include "ToolRunner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace ToolTests {
namespace {

// Far above any real run; only a hanging tool reaches it.
constexpr unsigned RunLimitSeconds = 240;

// A file that cannot be opened reads as an empty string.
std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Runs in the forked child and must never return into the test code. Failures leave through _exit,
// which skips the exit handlers and stdio buffers copied from the parent. The three files are
// opened before chdir, so their paths resolve against the parent's directory, while a relative
// program path resolves against the new one.
[[noreturn]] void execInChild(const char* program, const std::vector<std::string>& arguments, const std::string& directory,
    const TEnvironment& environment, const std::string& inPath, const std::string& outPath, const std::string& errPath)
{
    const int in = open(inPath.c_str(), O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0
        || dup2(err, STDERR_FILENO) < 0 || chdir(directory.c_str()) != 0)
        _exit(127);
    // A compile server would outlive the test; the tests of the server turn it on.
    setenv("AMBREL_COMPILE_SERVER", "off", 1);
    // Applied after the default above, so a test can override it. An entry without a value removes
    // the variable.
    for (const auto& [name, value] : environment) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    // The pointers borrow from the arguments, which stay alive until execv replaces the process.
    // execv needs the closing null.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // The alarm survives exec and ends a program that hangs.
    alarm(RunLimitSeconds);
    execv(program, argv.data());
    // Reached only when execv fails.
    _exit(127);
}

} // namespace

std::string Describe(const CToolResult& result)
{
    return "exit code " + std::to_string(result.exitCode) + "\n--- stdout:\n" + result.out + "--- stderr:\n" + result.err;
}

CScratchDirectory::CScratchDirectory()
{
    // mkdtemp replaces the X characters in place, so it needs a mutable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "ambrel-tool-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a scratch directory");
    path = pattern;
}

CScratchDirectory::~CScratchDirectory()
{
    // With an error code, remove_all reports failure without a filesystem exception, which must
    // not leave a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string CScratchDirectory::Write(const std::string& name, const std::string& content) const
{
    // The temporary stream is closed at the end of this statement, so the content is on disk
    // before a child reads it.
    std::ofstream(path + "/" + name, std::ios::binary) << content;
    return name;
}

namespace {

// Leaves an ended child to be waited for.
bool stillRunning(pid_t child)
{
    // With WNOHANG, waitid also returns 0 when the child has not ended; si_pid then stays 0, which
    // tells the two cases apart.
    siginfo_t info {};
    return waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

// Runs the program, calls `whileRunning` with its process id, and waits for the program to end.
CToolResult runProgram(const char* program, const std::vector<std::string>& arguments, const std::string& directory,
    const TEnvironment& environment, const std::string& input, const std::function<void(pid_t)>& whileRunning)
{
    const CScratchDirectory capture;
    const std::string inPath = capture.Path() + "/" + capture.Write("in", input);
    const std::string outPath = capture.Path() + "/out";
    const std::string errPath = capture.Path() + "/err";
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0)
        execInChild(program, arguments, directory, environment, inPath, outPath, errPath);
    // The hook runs before waitpid, so the process id still belongs to this child even if it has
    // already ended.
    whileRunning(child);
    int status = 0;
    // A signal arriving in the parent can break off the wait, which is then repeated.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            throw std::runtime_error("waitpid failed");
    }
    CToolResult result;
    // A child ended by a signal has no exit code and gets -1. After the alarm, for example, the
    // result is -1 and stderr ends with the number of SIGALRM.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    if (WIFSIGNALED(status))
        result.err += "[killed by signal " + std::to_string(WTERMSIG(status)) + "]\n";
    return result;
}

} // namespace

CToolResult RunAmbrel(const std::vector<std::string>& arguments, const std::string& directory, const TEnvironment& environment,
    const std::string& input)
{
    return runProgram(AMBREL_TOOL, arguments, directory, environment, input, [](pid_t) {});
}

CToolResult RunProgram(const std::string& program, const std::vector<std::string>& arguments, const std::string& directory,
    const TEnvironment& environment)
{
    return runProgram(program.c_str(), arguments, directory, environment, "", [](pid_t) {});
}

CToolResult RunAmbrelAndSignal(const std::vector<std::string>& arguments, const std::string& directory,
    const std::string& readyFile, int signal)
{
    // Capturing by reference is fine because runProgram calls the hook before it returns.
    return runProgram(AMBREL_TOOL, arguments, directory, {}, "", [&](pid_t child) {
        const std::filesystem::path ready = std::filesystem::path(directory) / readyFile;
        // Also stops when the child ends without creating the file, so the test does not wait
        // forever.
        while (!std::filesystem::exists(ready) && stillRunning(child))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        kill(child, signal);
    });
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        // Drops the carriage return of a CRLF ending: "a\r\n\r\nb\n" gives "a", "" and "b". The
        // final newline adds no empty line, and empty text gives no lines.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

} // namespace ToolTests

// The compile server: a run it compiled for looks exactly like one without it, and a server that is
// missing, stale, foreign, of another build, dying or lying only costs time. Every test has its own
// socket directory and leaves no server behind.
#include <dirent.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ServerMessages.h"
#include "ToolRunner.h"
#include "UnixSocket.h"

namespace ToolTests {
namespace {

namespace fs = std::filesystem;
using AmbrelTool::CFileDescriptor;
using std::chrono::steady_clock;

// Upper limits for polling, not fixed waits: a test goes on as soon as its condition holds.
constexpr auto ServerStartLimit = std::chrono::seconds(90);
constexpr auto ServerExitLimit = std::chrono::seconds(20);
// A trace line is this prefix, the path it is about, ": " and the message.
constexpr const char* TracePrefix = "ambrel: compile server ";

// Reads to the end of the stream instead of asking for a size, because files under /proc report a
// size of 0. A file that cannot be opened gives "", which covers a process that ended after it was
// listed.
std::string readFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The processes serving a socket in the directory, found by their command line.
std::vector<pid_t> serversIn(const fs::path& directory)
{
    // The kernel separates arguments in cmdline with a zero byte, so this finds "compile-server"
    // at the end of one argument and the directory at the start of the next. The final slash keeps
    // ".../servers" from matching ".../servers2".
    const std::string wanted = std::string("compile-server") + '\0' + directory.string() + "/";
    std::vector<pid_t> servers;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Only entries with an all-digit name are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (readFile(entry.path() / "cmdline").find(wanted) != std::string::npos)
            servers.push_back(std::stoi(name));
    }
    return servers;
}

// Tests the condition first and the clock after, so a condition that already holds succeeds
// without a delay. A slow condition can run past the limit, because the clock is read only between
// two tries.
bool waitFor(const std::function<bool()>& condition, std::chrono::seconds limit)
{
    const auto deadline = steady_clock::now() + limit;
    while (!condition()) {
        if (steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// A socket file alone proves nothing, since it outlives the process that bound it. Only a
// connection that succeeds shows a listener.
bool listening(const std::string& socket)
{
    int error = 0;
    return AmbrelTool::ConnectUnixSocket(socket, error).IsOpen();
}

// A scratch directory with its own compile cache and socket directory; the tool traces what its server does.
class CServerSandbox {
public:
    // Makes the cache but not the socket directory. The tool has to create that one itself, and a
    // test that expects no server checks that it is absent.
    CServerSandbox()
    {
        fs::create_directory(Cache());
    }
    ~CServerSandbox()
    {
        // Servers first get the chance to leave by themselves. What remains is killed, so a failed
        // test leaves no process behind either.
        RemoveServers();
        for (const pid_t server : serversIn(Servers()))
            kill(server, SIGKILL);
    }

    const CScratchDirectory scratch;

    fs::path Servers() const { return fs::path(scratch.Path()) / "servers"; }
    fs::path Cache() const { return fs::path(scratch.Path()) / "cache"; }

    // The cache is a name inside the scratch directory. Another name gives a run its own cache, so
    // entries of earlier runs cannot answer it. The socket directory stays the same for each run
    // of the sandbox.
    CToolResult Run(std::vector<std::string> arguments, const std::string& cache = "cache", const std::string& input = "") const
    {
        return RunAmbrel(arguments, scratch.Path(),
            { { "AMBREL_COMPILE_SERVER", "trace" }, { "AMBREL_SERVER_DIR", Servers().string() },
                { "XDG_CACHE_HOME", scratch.Path() + "/" + cache } },
            input);
    }

    // The socket of the server a first run starts, once it listens.
    std::string StartServer() const
    {
        const CToolResult first = Run({ "check", scratch.Write("start.cs", "int started = 1;") });
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // After a failure the returned path may therefore be empty.
        EXPECT_EQ(first.exitCode, 0) << Describe(first);
        std::string socket;
        EXPECT_TRUE(waitFor(
            [&] {
                socket = SocketPath();
                // The file appears when the server binds, which is before it listens, so both are
                // awaited. The path is looked up again on each try.
                return !socket.empty() && listening(socket);
            },
            ServerStartLimit))
            << "no server listens in " << Servers();
        return socket;
    }

    std::string SocketPath() const
    {
        // With an error code, a directory that does not exist yet gives an empty range instead of
        // an exception, and the result is "".
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(Servers(), error))
            if (entry.path().extension() == ".socket")
                return entry.path().string();
        return "";
    }

    // Removes the socket directory; its servers see their socket gone and exit. False when one is left.
    bool RemoveServers() const
    {
        std::error_code ignored;
        fs::remove_all(Servers(), ignored);
        return waitFor([&] { return serversIn(Servers()).empty(); }, ServerExitLimit);
    }
};

// Counts the compiles stored in a cache. One that was never created counts as 0.
size_t cacheEntries(const fs::path& cache)
{
    size_t entries = 0;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(cache / "ambrel" / "compile", error))
        entries += entry.path().extension() == ".entry" ? 1 : 0;
    return entries;
}

// The tool's output without its trace lines, and the trace lines apart.
struct CSeparated {
    std::string err;
    std::vector<std::string> trace;
};

// Splits stderr by the prefix: "ambrel: compile server /tmp/s/a.socket: compiled" adds "compiled"
// to the trace. The search for ": " starts behind the prefix because the prefix contains one
// itself. The other lines keep their order and get their line end back.
CSeparated separateTrace(const std::string& err)
{
    CSeparated separated;
    for (const std::string& line : Lines(err)) {
        if (line.rfind(TracePrefix, 0) == 0)
            separated.trace.push_back(line.substr(line.find(": ", std::string(TracePrefix).size()) + 2));
        else
            separated.err += line + "\n";
    }
    return separated;
}

// Runs each script twice, once through the server and once with --no-server, and compares exit
// code, stdout and stderr without the trace. The comparison is between the two runs, so the table
// needs no expected output.
TEST(CompileServer, ARunItCompiledForLooksExactlyLikeOneWithout)
{
    const struct {
        const char* name;
        const char* file;
        std::string content;
        std::vector<std::string> options;
    } cases[] = {
        { "C# procedure", "hello.cs", "host.WriteLine(\"hello \" + host.Arguments);", {} },
        { "a warning", "warns.cs", "int unused;\nhost.WriteLine(\"warned\");", {} },
        { "an error", "broken.cs", "host.WriteLine(missing);\nint x = \"text\";", {} },
        { "VB", "hello.vb", "host.WriteLine(\"from VB \" & host.Arguments)", {} },
        { "JScript", "hello.js", "host.WriteLine(\"from JScript \" + host.Arguments);", {} },
        { "a program", "program.cs", "System.Console.WriteLine(\"args \" + args.Length);\nreturn 3;", {} },
        { "parameters and options", "typed.cs", "host.WriteLine((n * 2).ToString());", { "-p", "n:int", "-p", "host:host", "--optimize" } },
        { "a script that throws", "throws.cs", "\nthrow new System.InvalidOperationException(\"no\");", {} },
        // Relative to the tool's directory, not the server's.
        { "a reference by a relative path", "area.cs", "host.WriteLine(\"area \" + Shapes.Square.Area(7));", { "-r", "lib/shapes.dll=shapes" } },
        { "standard input", "-", "int unused;\nhost.WriteLine(\"from stdin\");", { "--lang", "cs" } },
    };
    const CServerSandbox sandbox;
    sandbox.StartServer();
    sandbox.scratch.Write("shapes.cs", "namespace Shapes { public static class Square { public static int Area(int side) => side * side; } }\n");
    // Builds lib/shapes.dll ahead of the loop, for the case that names it by a relative path.
    ASSERT_EQ(sandbox.Run({ "check", "--assembly", "-o", "lib", "shapes.cs" }).exitCode, 0);
    for (const auto& item : cases) {
        const bool fromInput = std::string(item.file) == "-";
        if (!fromInput)
            sandbox.scratch.Write(item.file, item.content);
        std::vector<std::string> arguments = { "run" };
        arguments.insert(arguments.end(), item.options.begin(), item.options.end());
        // The 21 is an argument for the script; the cases that print their arguments show whether
        // it arrives.
        arguments.insert(arguments.end(), { item.file, "21" });
        std::vector<std::string> withoutServer = arguments;
        // The option goes right behind "run", ahead of the file name, since what follows the file
        // belongs to the script.
        withoutServer.insert(withoutServer.begin() + 1, "--no-server");
        const std::string input = fromInput ? item.content : "";

        // Counted anew for each case, because the cache already holds the entries of the start,
        // the library and the earlier cases.
        const size_t entriesBefore = cacheEntries(sandbox.Cache());
        const CToolResult served = sandbox.Run(arguments, "cache", input);
        // A second cache, or this run would find the entry of the first and compile nothing.
        const CToolResult alone = sandbox.Run(withoutServer, "cache-alone", input);
        // One entry, the server's, answered the tool: a second would be the tool's own, compiled otherwise.
        EXPECT_EQ(cacheEntries(sandbox.Cache()), entriesBefore + 1) << item.name << ": the server compiled another compile";

        const CSeparated servedErr = separateTrace(served.err);
        EXPECT_EQ(servedErr.trace, std::vector<std::string> { "compiled" }) << item.name << "\n" << Describe(served);
        EXPECT_EQ(served.exitCode, alone.exitCode) << item.name << "\n" << Describe(served) << Describe(alone);
        EXPECT_EQ(served.out, alone.out) << item.name;
        EXPECT_EQ(servedErr.err, alone.err) << item.name;
        EXPECT_TRUE(separateTrace(alone.err).trace.empty()) << item.name;
    }
    // The same server answered throughout; a second would mean that some run failed to find it.
    EXPECT_EQ(serversIn(sandbox.Servers()).size(), 1u);
    EXPECT_TRUE(sandbox.RemoveServers()) << "a server outlived its socket";
}

// No server is started beforehand, so the socket directory does not exist. It must still be absent
// after each run, which shows that the tool did not even prepare to start one.
TEST(CompileServer, ItIsOffWhenAskedOrWhenTheCacheIsOff)
{
    const CServerSandbox sandbox;
    sandbox.scratch.Write("hello.cs", "host.WriteLine(\"ran\");");
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        TEnvironment environment;
    } cases[] = {
        { "--no-server", { "run", "--no-server", "hello.cs" }, {} },
        { "AMBREL_COMPILE_SERVER=off", { "run", "hello.cs" }, { { "AMBREL_COMPILE_SERVER", "off" } } },
        { "AMBREL_COMPILE_SERVER=0", { "run", "hello.cs" }, { { "AMBREL_COMPILE_SERVER", "0" } } },
        { "--no-cache", { "run", "--no-cache", "hello.cs" }, {} },
        { "AMBREL_COMPILE_CACHE=off", { "run", "hello.cs" }, { { "AMBREL_COMPILE_CACHE", "off" } } },
    };
    for (const auto& item : cases) {
        TEnvironment environment = { { "AMBREL_COMPILE_SERVER", "trace" }, { "AMBREL_SERVER_DIR", sandbox.Servers().string() },
            { "XDG_CACHE_HOME", sandbox.Cache().string() } };
        // The case's variables come after the defaults, so the same name can appear twice; the
        // cases that turn something off count on the later value taking effect.
        environment.insert(environment.end(), item.environment.begin(), item.environment.end());
        const CToolResult result = RunAmbrel(item.arguments, sandbox.scratch.Path(), environment);
        EXPECT_EQ(result.exitCode, 0) << item.name << "\n" << Describe(result);
        EXPECT_EQ(result.out, "ran\n") << item.name;
        // With --no-server and --no-cache tracing stays on, and still no trace line may appear.
        EXPECT_EQ(result.err, "") << item.name;
        EXPECT_FALSE(fs::exists(sandbox.Servers())) << item.name;
    }
}

// A socket bound in the directory by the test; `serve` answers each connection on a thread of the test.
class CFakeServer {
public:
    CFakeServer(const std::string& path, std::function<void(int)> serve)
        : listener(AmbrelTool::ListenUnixSocket(path))
        , thread([this, serve = std::move(serve)] {
            for (;;) {
                // Lives for one round, so the connection closes when serve returns. A serve that
                // only reads thus looks to the tool like a server that died. Connections are
                // handled one after another.
                const CFileDescriptor connection(accept(listener.Get(), nullptr, nullptr));
                if (!connection.IsOpen() || stopping)
                    return;
                // Counted before serve runs, so a connection counts even if nothing is ever
                // answered on it.
                ++connections;
                serve(connection.Get());
            }
        })
    {
    }
    ~CFakeServer()
    {
        // The order matters: the flag is set first, then shutdown wakes the thread blocked in
        // accept, then join waits for it. Without the join the thread would use members already
        // destroyed, and destroying a joinable std::thread ends the program.
        stopping = true;
        shutdown(listener.Get(), SHUT_RDWR);
        thread.join();
    }

    bool IsOpen() const { return listener.IsOpen(); }
    int Connections() const { return connections; }

private:
    CFileDescriptor listener;
    std::atomic<bool> stopping = false;
    std::atomic<int> connections = 0;
    // Declared last on purpose: members are initialized in this order, and the thread uses the
    // listener, the flag and the counter as soon as it starts.
    std::thread thread;
};

// Reads the whole request, so that what the fake does next happens mid-compile.
std::optional<AmbrelTool::TMessage> takeRequest(int connection)
{
    // The time limit keeps a silent tool from blocking the fake's thread, and with it the join in
    // the destructor.
    return AmbrelTool::ReceiveMessage(connection, steady_clock::now() + std::chrono::seconds(10));
}

// Each fake fails in its own way, and the script has to run as if no server existed. The first two
// cases separate two signs of another build: one answer claims success under a foreign build name,
// the other repeats the tool's build name but carries the refusal.
TEST(CompileServer, AServerThatFailsTheToolOnlyCostsTime)
{
    const struct {
        const char* name;
        std::function<void(int)> serve;
        const char* trace;
    } cases[] = {
        { "another build",
            [](int connection) {
                const auto request = takeRequest(connection);
                AmbrelTool::SendMessage(connection, { AmbrelTool::ServerProtocolName, "ambrel 0.0 elsewhere", AmbrelTool::ServerCompiled });
            },
            "not used: it is of another build" },
        { "another build that names ours",
            [](int connection) {
                const auto request = takeRequest(connection);
                AmbrelTool::SendMessage(connection, { AmbrelTool::ServerProtocolName, request ? (*request)[1] : "", AmbrelTool::ServerOtherBuild });
            },
            "not used: it is of another build" },
        { "dies mid-compile", [](int connection) { takeRequest(connection); }, "not used: no answer" },
        { "answers garbage",
            [](int connection) {
                takeRequest(connection);
                AmbrelTool::SendAll(connection, std::string("\xff\xff\xff\x7f", 4));
            },
            "not used: no answer" },
        { "says compiled but wrote nothing (a full disk)",
            [](int connection) {
                const auto request = takeRequest(connection);
                // The build matches and the status claims success, but no cache entry was written.
                // The trace still says "compiled", so only the script's output and its warning
                // show that the tool went on to compile by itself.
                AmbrelTool::SendMessage(connection, { AmbrelTool::ServerProtocolName, request ? (*request)[1] : "", AmbrelTool::ServerCompiled });
            },
            "compiled" },
        { "never answers",
            [](int connection) {
                takeRequest(connection);
                std::this_thread::sleep_for(std::chrono::seconds(5));
            },
            "not used: no answer" },
    };
    const CServerSandbox sandbox;
    // The tool chooses the name of the socket, so a real server is started to learn it. Its file
    // is then removed and its exit awaited, which leaves the path free for the fakes.
    const std::string socket = sandbox.StartServer();
    fs::remove(socket);
    ASSERT_TRUE(waitFor([&] { return serversIn(sandbox.Servers()).empty(); }, ServerExitLimit));
    int round = 0;
    for (const auto& item : cases) {
        const CFakeServer fake(socket, item.serve);
        ASSERT_TRUE(fake.IsOpen()) << item.name;
        // The tool refuses a socket that other users may use, so without this mode a wide umask
        // could bring that refusal in place of the failure under test.
        chmod(socket.c_str(), 0600);
        ++round;
        // A new name and text each round, so no cached compile can answer and the tool has to ask
        // the server.
        const std::string file = sandbox.scratch.Write("script" + std::to_string(round) + ".cs",
            "int unused;\nhost.WriteLine(\"ran " + std::to_string(round) + "\");");

        const CToolResult result = sandbox.Run({ "run", file });

        const CSeparated err = separateTrace(result.err);
        EXPECT_EQ(result.exitCode, 0) << item.name << "\n" << Describe(result);
        EXPECT_EQ(result.out, "ran " + std::to_string(round) + "\n") << item.name;
        // The warning has to appear exactly once, whoever did the compiling.
        EXPECT_EQ(err.err, file + "(1,5): warning CS0168: The variable 'unused' is declared but never used\n") << item.name;
        EXPECT_EQ(err.trace, std::vector<std::string> { item.trace }) << item.name;
        // One connection means that the tool does not try a failing server again.
        EXPECT_EQ(fake.Connections(), 1) << item.name;
        // bind fails on a path that exists, so the file has to go before the next fake.
        fs::remove(socket);
    }
}

// A socket of the test, bound and closed: no one listens.
void makeStaleSocket(const std::string& path)
{
    // bind creates the file and closing the descriptor does not remove it. Without a call to
    // listen, a connection to the path is refused.
    const CFileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the field holds; the structure starts zeroed, so the path
    // always ends in a zero.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_EQ(bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    chmod(path.c_str(), 0600);
}

// Two runs show the recovery: the first finds the dead socket, runs the script without a server's
// help and starts a new one, and the second is served by it.
TEST(CompileServer, AStaleSocketIsReplacedByANewServer)
{
    const CServerSandbox sandbox;
    const std::string socket = sandbox.StartServer();
    fs::remove(socket);
    ASSERT_TRUE(waitFor([&] { return serversIn(sandbox.Servers()).empty(); }, ServerExitLimit));
    makeStaleSocket(socket);
    sandbox.scratch.Write("hello.cs", "host.WriteLine(\"ran\");");

    const CToolResult first = sandbox.Run({ "run", "hello.cs" });
    EXPECT_EQ(first.out, "ran\n") << Describe(first);
    EXPECT_EQ(separateTrace(first.err).trace, std::vector<std::string> { "none running (a stale socket), one started" });

    // Waits on the old path, so the new server must have taken the place of the stale file.
    ASSERT_TRUE(waitFor([&] { return listening(socket); }, ServerStartLimit));
    // A different script, since the first one could now come from the cache.
    sandbox.scratch.Write("again.cs", "host.WriteLine(\"again\");");
    const CToolResult second = sandbox.Run({ "run", "again.cs" });
    EXPECT_EQ(second.out, "again\n") << Describe(second);
    EXPECT_EQ(separateTrace(second.err).trace, std::vector<std::string> { "compiled" });
}

// A working fake listens in each case, and one property of the socket or its directory is then
// spoiled. The tool must run the script alone, say why, make no connection and start no server of
// its own.
TEST(CompileServer, ASocketOrDirectoryOthersCouldUseIsNotUsed)
{
    const struct {
        const char* name;
        std::function<void(const fs::path& directory, const std::string& socket)> make;
        // Decides which path the trace has to name: the directory or the socket in it.
        bool aboutDirectory;
        std::string trace;
        bool asRootOnly = false;
    } cases[] = {
        { "directory with mode 0755", [](const fs::path& directory, const std::string&) { chmod(directory.c_str(), 0755); }, true,
            "not used: other users may use it (mode 0755)" },
        { "directory of another user", [](const fs::path& directory, const std::string&) { chown(directory.c_str(), 65534, 65534); },
            true, "not used: it belongs to uid 65534, not to uid 0", true },
        { "socket with mode 0666", [](const fs::path&, const std::string& socket) { chmod(socket.c_str(), 0666); }, false,
            "not used: other users may use it (mode 0666)" },
        { "socket of another user", [](const fs::path&, const std::string& socket) { lchown(socket.c_str(), 65534, 65534); }, false,
            "not used: it belongs to uid 65534, not to uid 0", true },
        { "a file in the socket's place",
            [](const fs::path&, const std::string& socket) {
                fs::remove(socket);
                std::ofstream(socket) << "";
            },
            false, "not used: it is not a socket" },
    };
    const CServerSandbox sandbox;
    const std::string socket = sandbox.StartServer();
    fs::remove(socket);
    ASSERT_TRUE(waitFor([&] { return serversIn(sandbox.Servers()).empty(); }, ServerExitLimit));
    int round = 0;
    for (const auto& item : cases) {
        if (item.asRootOnly && geteuid() != 0)
            continue; // giving a file to another uid needs root
        const CFakeServer fake(socket, [](int connection) { takeRequest(connection); });
        ASSERT_TRUE(fake.IsOpen()) << item.name;
        chmod(socket.c_str(), 0600);
        // Applied after the fake listens and its mode is 0600, so the spoiled property is the only
        // reason to refuse.
        item.make(sandbox.Servers(), socket);
        const std::string file = sandbox.scratch.Write("script" + std::to_string(++round) + ".cs", "host.WriteLine(\"ran\");");

        const CToolResult result = sandbox.Run({ "run", file });

        const std::string where = item.aboutDirectory ? sandbox.Servers().string() : socket;
        EXPECT_EQ(result.exitCode, 0) << item.name << "\n" << Describe(result);
        EXPECT_EQ(result.out, "ran\n") << item.name;
        // Compares all of stderr, path included, so neither a second trace line nor a compiler
        // message can slip in.
        EXPECT_EQ(result.err, TracePrefix + where + ": " + item.trace + "\n") << item.name;
        // The refusal has to come before connecting, not after it.
        EXPECT_EQ(fake.Connections(), 0) << item.name;
        EXPECT_TRUE(serversIn(sandbox.Servers()).empty()) << item.name << ": a server was started";
        // Puts mode and owner of the directory back, or the next case would fail for the reason of
        // this one.
        chmod(sandbox.Servers().c_str(), 0700);
        chown(sandbox.Servers().c_str(), geteuid(), getegid());
        fs::remove(socket);
    }
    // A link in the directory's place is not followed.
    const fs::path elsewhere = fs::path(sandbox.scratch.Path()) / "elsewhere";
    // The moved directory keeps the mode and owner just restored and holds no socket any more, so
    // the link itself is the only thing left to refuse.
    fs::rename(sandbox.Servers(), elsewhere);
    fs::create_directory_symlink(elsewhere, sandbox.Servers());
    const CToolResult linked = sandbox.Run({ "run", sandbox.scratch.Write("linked.cs", "host.WriteLine(\"ran\");") });
    EXPECT_EQ(linked.out, "ran\n") << Describe(linked);
    EXPECT_EQ(separateTrace(linked.err).trace, std::vector<std::string> { "not used: it is a symbolic link" });
    // Servers are found by the path on their command line, so both the link and its target are
    // searched.
    EXPECT_TRUE(serversIn(sandbox.Servers()).empty() && serversIn(elsewhere).empty()) << "a server was started";
}

// The kernel's record of who listens is checked, not only the socket file's owner.
TEST(CompileServer, AServerOfAnotherUserIsNotSentTheScript)
{
    // Only root can give up its uid for another one, which the child below does.
    if (geteuid() != 0)
        GTEST_SKIP() << "listening as another uid needs root";
    const CServerSandbox sandbox;
    const std::string socket = sandbox.StartServer();
    fs::remove(socket);
    ASSERT_TRUE(waitFor([&] { return serversIn(sandbox.Servers()).empty(); }, ServerExitLimit));
    int ready[2];
    // The child reports through this pipe that it listens, so the tool is not run too early.
    ASSERT_EQ(pipe(ready), 0);
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        // Bound as root in root's directory, listening as uid 65534: a request read here fails the test.
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        socket.copy(address.sun_path, sizeof address.sun_path - 1);
        // The order is essential: binding in root's directory and setting the mode need root,
        // setgid has to come before setuid because the right to call it is lost with root, and
        // listen comes last because the kernel records the listener's uid at that call.
        if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || chmod(socket.c_str(), 0600) != 0
            || setgid(65534) != 0 || setuid(65534) != 0 || listen(listener, 4) != 0)
            _exit(2);
        (void)!write(ready[1], "r", 1);
        const int connection = accept(listener, nullptr, nullptr);
        char byte = 0;
        // read gives 0 when the other side closes without sending anything, which is the wanted
        // outcome; any byte or an error gives exit code 1. _exit skips the destructors, so the
        // child does not tear down the parent's sandbox.
        _exit(connection >= 0 && read(connection, &byte, 1) == 0 ? 0 : 1);
    }
    // With the parent's write end open, the read below would wait forever if the child failed
    // early. Closed, it returns 0 and the assertion fails at once.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);

    const CToolResult result = sandbox.Run({ "run", sandbox.scratch.Write("hello.cs", "host.WriteLine(\"ran\");") });

    EXPECT_EQ(result.out, "ran\n") << Describe(result);
    EXPECT_EQ(separateTrace(result.err).trace, std::vector<std::string> { "not used: it runs as uid 65534" });
    int status = 0;
    // Ends a child that still waits. WIFEXITED is false for one killed by the signal, so the check
    // below also fails if the tool never connected.
    kill(other, SIGTERM);
    waitpid(other, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other user's server was sent something";
}

// Three tools start together with no server running. Each has to run its own script correctly, and
// in the end one server may remain.
TEST(CompileServer, TwoToolsStartingOneAtOnceGetOneServer)
{
    const CServerSandbox sandbox;
    // Sized in advance, so each thread writes its own element and the vector never moves while
    // they run.
    std::vector<CToolResult> results(3);
    std::vector<std::thread> tools;
    for (size_t i = 0; i < results.size(); ++i) {
        const std::string file = sandbox.scratch.Write("tool" + std::to_string(i) + ".cs", "host.WriteLine(\"tool " + std::to_string(i) + "\");");
        // i and file are captured by value because they change or end with each round; the rest is
        // captured by reference and outlives the threads, which are joined below.
        tools.emplace_back([&, i, file] { results[i] = sandbox.Run({ "run", file }); });
    }
    for (std::thread& tool : tools)
        tool.join();
    for (size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i].exitCode, 0) << Describe(results[i]);
        EXPECT_EQ(results[i].out, "tool " + std::to_string(i) + "\n");
    }
    std::string socket;
    ASSERT_TRUE(waitFor([&] { return !(socket = sandbox.SocketPath()).empty() && listening(socket); }, ServerStartLimit));
    // Polls for exactly one because more may be running for a moment; the surplus has until the
    // limit to exit.
    EXPECT_TRUE(waitFor([&] { return serversIn(sandbox.Servers()).size() == 1; }, ServerExitLimit))
        << serversIn(sandbox.Servers()).size() << " servers";
    // A script that no earlier run compiled, so the trace shows the remaining server at work and
    // not the cache.
    const CToolResult later = sandbox.Run({ "run", sandbox.scratch.Write("later.cs", "host.WriteLine(\"later\");") });
    EXPECT_EQ(later.out, "later\n") << Describe(later);
    EXPECT_EQ(separateTrace(later.err).trace, std::vector<std::string> { "compiled" });
}

// The server's own check: a tool of another build is told so, and nothing is compiled for it.
TEST(CompileServer, TheServerAnswersAnotherBuildWithItsOwn)
{
    // Speaks the protocol directly in place of the tool: the request names a foreign build, and
    // the refusal has to depend on that name alone, as the rest of the request is no valid
    // compile.
    const CServerSandbox sandbox;
    const std::string socket = sandbox.StartServer();
    int error = 0;
    const CFileDescriptor connection = AmbrelTool::ConnectUnixSocket(socket, error);
    ASSERT_TRUE(connection.IsOpen());
    ASSERT_TRUE(AmbrelTool::SendMessage(connection.Get(), { AmbrelTool::ServerProtocolName, "ambrel 0.0 elsewhere", "anything" }));
    const auto answer = AmbrelTool::ReceiveMessage(connection.Get(), steady_clock::now() + std::chrono::seconds(30));
    ASSERT_TRUE(answer);
    // The answer is indexed below, so its size has to be settled first.
    ASSERT_EQ(answer->size(), 3u);
    EXPECT_EQ((*answer)[0], AmbrelTool::ServerProtocolName);
    // The second field has to be the server's own build and not an echo of the one sent.
    EXPECT_NE((*answer)[1], "ambrel 0.0 elsewhere");
    EXPECT_EQ((*answer)[2], AmbrelTool::ServerOtherBuild);
}

} // namespace
} // namespace ToolTests

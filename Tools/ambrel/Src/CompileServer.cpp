#include "CompileServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>

#include "Component.h"
#include "ScriptCompilation.h"
#include "ServerDirectory.h"
#include "ServerIdentity.h"
#include "ServerMessages.h"
#include "ServerRequest.h"
#include "Text.h"
#include "ToolError.h"

namespace AmbrelTool {
namespace {

using namespace Ambrel;
using std::chrono::steady_clock;

constexpr std::chrono::minutes IdleLimit { 10 };
// How often an idle server looks whether its socket is still there.
constexpr int TickMilliseconds = 1000;
// A tool sends its request at once.
constexpr std::chrono::seconds RequestLimit { 5 };
constexpr const char16_t* DomainName = u"ambrel compile server";
constexpr int StarterWaitMilliseconds = 60 * 1000;

// Only what the server opens itself stays open: a pipe of whoever started the tool, held here, would keep
// its reader waiting for the server to exit.
void closeInheritedFiles()
{
    close_range(STDERR_FILENO + 1, ~0u, 0);
}

// The tool that started this server compiles in-process meanwhile: the server's start waits until that
// tool has ended (a minute at most), so that the two do not share the processors.
void waitForStarter(pid_t starter)
{
    const CFileDescriptor process(static_cast<int>(syscall(SYS_pidfd_open, starter, 0)));
    // Opened, and still this server's parent: the process id was not given to another process meanwhile.
    if (!process.IsOpen() || getppid() != starter)
        return;
    pollfd waiting { process.Get(), POLLIN, 0 };
    poll(&waiting, 1, StarterWaitMilliseconds);
}

// The lock that makes one server the socket's: held until the process ends.
CFileDescriptor takeLock(const std::string& socketPath)
{
    CFileDescriptor lock(open((socketPath + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!lock.IsOpen() || flock(lock.Get(), LOCK_EX | LOCK_NB) != 0)
        return {};
    return lock;
}

struct CFileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const CFileIdentity&) const = default;
};

CFileIdentity fileIdentity(const std::string& path)
{
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0)
        return {};
    return { status.st_dev, status.st_ino };
}

// False once a file of the build changed: no tool of the new build can use this server.
bool stillThisBuild(const std::string& build)
{
    try {
        return ThisBuild() == build;
    } catch (const CToolError&) {
        return false;
    }
}

class CServer {
public:
    CServer(const CComponent& component, std::string identity)
        : component(component)
        , identity(std::move(identity))
        , diagnostics(std::fopen("/dev/null", "we"))
    {
    }
    ~CServer()
    {
        if (diagnostics != nullptr)
            std::fclose(diagnostics);
    }
    CServer(const CServer&) = delete;
    CServer& operator=(const CServer&) = delete;

    // Compiles a small procedure past the cache, so that the first tool's compile finds the compiler's code ready.
    void WarmUp()
    {
        CServerRequest request;
        request.workingDirectory = "/";
        request.line.noCache = true;
        request.script.path = "warm-up.cs";
        request.script.text = u"host.WriteLine(\"\");";
        SettleScriptForm(request.line, request.script.language, request.script.text.ToUtf8());
        compile(request);
    }

    void Serve(int connection)
    {
        if (PeerUser(connection) != geteuid())
            return;
        const std::optional<TMessage> message = ReceiveMessage(connection, steady_clock::now() + RequestLimit);
        if (!message || message->size() < 2 || (*message)[0] != ServerProtocolName)
            return;
        if ((*message)[1] != identity) {
            SendMessage(connection, { ServerProtocolName, identity, ServerOtherBuild });
            return;
        }
        const std::optional<CServerRequest> request = DecodeServerRequest(TMessage(message->begin() + 2, message->end()));
        if (!request) {
            SendMessage(connection, { ServerProtocolName, identity, ServerFailed, "the request is malformed" });
            return;
        }
        const std::string failure = compile(*request);
        // An idle server keeps no tool's directory busy.
        (void)!chdir("/");
        SendMessage(connection,
            failure.empty() ? TMessage { ServerProtocolName, identity, ServerCompiled }
                            : TMessage { ServerProtocolName, identity, ServerFailed, failure });
    }

private:
    // Compiles as the tool does, diagnostics dropped: the tool's own compile prints them from the cache.
    // Empty when the compiler ran; otherwise why not.
    std::string compile(const CServerRequest& request)
    {
        if (chdir(request.workingDirectory.c_str()) != 0)
            return "cannot enter " + request.workingDirectory;
        try {
            const CPtr<IDomain> domain = component.Service().CreateDomain(DomainName);
            CompileScript(request.line, request.script, component.Service(), *domain, diagnostics);
            return "";
        } catch (const std::exception& error) {
            return error.what();
        } catch (Kovra::CException* exception) {
            return TakeMessage(exception);
        }
    }

    const CComponent& component;
    const std::string identity;
    std::FILE* diagnostics;
};

} // namespace

int ServeCompiles(const std::string& socketPath, pid_t starter)
{
    closeInheritedFiles();
    umask(077);
    const std::filesystem::path socket = socketPath;
    // The tool made the directory; one that is gone meanwhile is not made again.
    std::error_code error;
    if (!std::filesystem::is_directory(socket.parent_path(), error) || !PrepareServerDirectory(socket.parent_path().string()).empty())
        return EC_Usage;
    const std::string build = ThisBuild();
    const CServerIdentity identity = ThisServerIdentity();
    if (socket.filename() != identity.socketName)
        return EC_Usage;
    const CFileDescriptor lock = takeLock(socketPath);
    if (!lock.IsOpen())
        return EC_Success;
    waitForStarter(starter);
    // The whole warm-up at start: this process is there to compile.
    setenv("AMBREL_WARM_UP", "on", 0);
    const CComponent component;
    CServer server(component, identity.text);
    server.WarmUp();
    unlink(socketPath.c_str());
    const CFileDescriptor listener = ListenUnixSocket(socketPath);
    if (!listener.IsOpen())
        return EC_Usage;
    const CFileIdentity bound = fileIdentity(socketPath);
    auto lastUse = steady_clock::now();
    while (steady_clock::now() - lastUse < IdleLimit && fileIdentity(socketPath) == bound && stillThisBuild(build)) {
        pollfd waiting { listener.Get(), POLLIN, 0 };
        if (poll(&waiting, 1, TickMilliseconds) <= 0)
            continue;
        const CFileDescriptor connection(accept4(listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (connection.IsOpen()) {
            server.Serve(connection.Get());
            lastUse = steady_clock::now();
        }
    }
    if (fileIdentity(socketPath) == bound)
        unlink(socketPath.c_str());
    return EC_Success;
}

} // namespace AmbrelTool

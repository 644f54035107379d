/*
 * Offers a script to the user's compile server before the tool compiles it itself. The constructor
 * finds the socket, checks it, and sends the request without waiting for a reply; Finish later
 * collects the outcome, which serves only for the trace. An open `connection` is the sign that a
 * request is under way, so Finish returns at once when any earlier step gave up. Expected failures
 * end in a note, not an error to the caller.
 */
#include "ServerCompile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "ServerDirectory.h"
#include "ServerIdentity.h"
#include "ServerLaunch.h"
#include "ServerMessages.h"
#include "ServerRequest.h"
#include "ToolError.h"

namespace AmbrelTool {
namespace {

constexpr const char* SwitchVariable = "AMBREL_COMPILE_SERVER";
constexpr const char* CacheSwitchVariable = "AMBREL_COMPILE_CACHE";
// A warm server compiles a long script in about a second.
constexpr std::chrono::seconds AnswerLimit { 3 };

// An unset variable, or any value but "0" and "off", leaves the feature on; "trace" therefore does
// too.
bool switchedOff(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr && (std::strcmp(value, "0") == 0 || std::strcmp(value, "off") == 0);
}

bool tracing()
{
    const char* value = std::getenv(SwitchVariable);
    return value != nullptr && std::strcmp(value, "trace") == 0;
}

std::string currentDirectory()
{
    std::error_code error;
    const std::filesystem::path directory = std::filesystem::current_path(error);
    return error ? std::string() : directory.string();
}

} // namespace

CServerCompile::CServerCompile(const CCommandLine& line, const CScript& script)
    : traced(tracing())
{
    // With the cache off, the server's result would have no way to reach the tool's own compile.
    if (line.noServer || line.noCache || switchedOff(SwitchVariable) || switchedOff(CacheSwitchVariable))
        return;
    try {
        begin(line, script);
    } catch (const CToolError& error) {
        note(std::string("not used: ") + error.what());
    }
}

void CServerCompile::begin(const CCommandLine& line, const CScript& script)
{
    const std::string directory = ServerDirectoryPath();
    if (const std::string problem = PrepareServerDirectory(directory); !problem.empty()) {
        // There is no socket path yet, so the note names the directory instead.
        socketPath = directory;
        note("not used: " + problem);
        return;
    }
    const CServerIdentity server = ThisServerIdentity();
    identity = server.text;
    socketPath = directory + "/" + server.socketName;
    if (!FitsSocketAddress(socketPath)) {
        note("not used: the path is too long for a socket");
        return;
    }
    const std::string problem = WhyNotOurSocket(socketPath);
    // A server started here is for later compiles: nothing is sent to it now, and `connection`
    // stays closed.
    if (problem == MissingSocket) {
        note(LaunchCompileServer(socketPath) ? "none running, one started" : "none running, and none could be started");
        return;
    }
    if (!problem.empty()) {
        note("not used: " + problem);
        return;
    }
    connect(line, script);
}

void CServerCompile::connect(const CCommandLine& line, const CScript& script)
{
    int error = 0;
    CFileDescriptor socket = ConnectUnixSocket(socketPath, error);
    if (!socket.IsOpen()) {
        // A refused connection means that the socket file exists but nobody listens on it, so a
        // new server is launched as if the file were missing.
        if (error == ECONNREFUSED)
            note(LaunchCompileServer(socketPath) ? "none running (a stale socket), one started" : "none running, and none could be started");
        else
            note(std::string("not used: ") + std::strerror(error));
        return;
    }
    const std::optional<uid_t> user = PeerUser(socket.Get());
    // An empty optional compares unequal to any uid, so a peer whose user cannot be told is turned
    // away too.
    if (user != geteuid()) {
        note("not used: it runs as " + (user ? "uid " + std::to_string(*user) : std::string("an unknown user")));
        return;
    }
    // Protocol name and identity lead the request, ahead of the encoded compile; the answer is
    // expected to open with the same two.
    TMessage request = { ServerProtocolName, identity };
    const TMessage compile = EncodeServerRequest({ currentDirectory(), line, script });
    request.insert(request.end(), compile.begin(), compile.end());
    if (!SendMessage(socket.Get(), request)) {
        note("not used: the request could not be sent");
        return;
    }
    // Set only once the whole request has been sent, since Finish takes an open connection to mean
    // that an answer is due.
    connection = std::move(socket);
}

void CServerCompile::Finish()
{
    if (!connection.IsOpen())
        return;
    const CFileDescriptor socket = std::move(connection);
    // The limit runs from this call, not from the sending of the request, and the steady clock
    // keeps it unaffected by changes to the system time.
    const std::optional<TMessage> answer = ReceiveMessage(socket.Get(), std::chrono::steady_clock::now() + AnswerLimit);
    // The size test has to precede the indexing: protocol, identity and outcome are required,
    // while a fourth element, the reason, is optional.
    if (!answer || answer->size() < 3 || (*answer)[0] != ServerProtocolName) {
        note("not used: no answer");
        return;
    }
    if ((*answer)[1] != identity || (*answer)[2] == ServerOtherBuild) {
        note("not used: it is of another build");
        return;
    }
    note((*answer)[2] == ServerCompiled ? "compiled" : "did not compile: " + (answer->size() > 3 ? (*answer)[3] : std::string()));
}

void CServerCompile::note(const std::string& what) const
{
    if (traced)
        std::fprintf(stderr, "ambrel: compile server %s: %s\n", socketPath.c_str(), what.c_str());
}

} // namespace AmbrelTool

/*
 * Chooses the directory for the compile server's sockets and decides whether that directory, or a
 * socket in it, belongs to the current user alone. The checks answer with a reason, and an empty
 * text means acceptable. Both the directory and the socket end in WhyNotOwnersOnly, so one rule on
 * owner and mode covers them.
 */
#include "ServerDirectory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "UnixSocket.h"

namespace AmbrelTool {
namespace {

constexpr const char* DirectoryVariable = "AMBREL_SERVER_DIR";

// A relative path is treated like an unset variable, so the next choice is tried.
std::string absoluteVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? value : "";
}

std::string modeText(mode_t mode)
{
    // The mask drops the file type bits: a directory's 040755 prints as "0755".
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

} // namespace

std::string ServerDirectoryPath()
{
    if (std::string given = absoluteVariable(DirectoryVariable); !given.empty())
        return given;
    if (std::string runtime = absoluteVariable("XDG_RUNTIME_DIR"); !runtime.empty())
        return runtime + "/ambrel";
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    return (error ? std::filesystem::path("/tmp") : temporary).string() + "/ambrel-" + std::to_string(geteuid());
}

std::string WhyNotOwnersOnly(const struct stat& status, uid_t user)
{
    if (status.st_uid != user)
        return "it belongs to uid " + std::to_string(status.st_uid) + ", not to uid " + std::to_string(user);
    // Any group or other bit refuses: 0700 leaves 0, while 0750 leaves 050.
    if ((status.st_mode & 077) != 0)
        return "other users may use it (mode " + modeText(status.st_mode) + ")";
    return "";
}

std::string PrepareServerDirectory(const std::string& path)
{
    // An existing entry is no error yet, as the checks below judge it. Missing parent directories
    // are not created.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return std::string("it cannot be created: ") + std::strerror(errno);
    struct stat link {};
    if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
        return "it is a symbolic link";
    const CFileDescriptor directory(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!directory.IsOpen())
        return errno == ELOOP ? "it is a symbolic link" : errno == ENOTDIR ? "it is not a directory" : std::strerror(errno);
    struct stat status {};
    if (fstat(directory.Get(), &status) != 0)
        return std::strerror(errno);
    return WhyNotOwnersOnly(status, geteuid());
}

std::string WhyNotOurSocket(const std::string& path)
{
    struct stat status {};
    // A missing file gets its own text because the caller answers it by starting a server.
    if (lstat(path.c_str(), &status) != 0)
        return errno == ENOENT ? MissingSocket : std::strerror(errno);
    // Since lstat does not follow links, a symbolic link to a socket is refused here.
    if (!S_ISSOCK(status.st_mode))
        return "it is not a socket";
    return WhyNotOwnersOnly(status, geteuid());
}

} // namespace AmbrelTool

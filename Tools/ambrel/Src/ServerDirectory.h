// Where the user's compile servers keep their sockets, and whether what lies there may be trusted: only
// what belongs to this user and nobody else may enter or write.
#pragma once

#include <sys/stat.h>

#include <string>

namespace AmbrelTool {

// AMBREL_SERVER_DIR, else $XDG_RUNTIME_DIR/ambrel, else <temporary directory>/ambrel-<uid>.
std::string ServerDirectoryPath();

// Creates the directory (mode 0700) when it is missing and checks it on the opened directory, never
// following a symbolic link. Empty when it may be used, otherwise why not.
std::string PrepareServerDirectory(const std::string& path);

// Why a socket at the path is not one of ours; empty when it is. A missing file says "missing".
std::string WhyNotOurSocket(const std::string& path);

// Why the status (of a directory or socket) is not owned by `user` alone: another owner, or a mode that
// lets others in. Empty when it is.
std::string WhyNotOwnersOnly(const struct stat& status, uid_t user);

inline constexpr const char* MissingSocket = "missing";

} // namespace AmbrelTool

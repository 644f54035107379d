// The user's compile server: one process of the tool that keeps the compiler warm and compiles what tools
// send it into the compile cache, one compile at a time, until it has been idle for some minutes, its
// socket is gone or its build was replaced.
#pragma once

#include <sys/types.h>

#include <string>

namespace AmbrelTool {

// Serves on the socket, which must be the one of this build's identity in a directory of the user's own,
// once the tool that started it (`starter`) has ended. Returns at once, with nothing changed, when another
// server holds the socket.
int ServeCompiles(const std::string& socketPath, pid_t starter);

} // namespace AmbrelTool

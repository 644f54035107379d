// Starting the user's compile server for a socket, in the background.
#pragma once

#include <string>

namespace AmbrelTool {

// Starts `ambrel compile-server SOCKET PID` (this process's id) in a session of its own, with no terminal, its standard files on
// /dev/null, and returns at once. False when it could not be started.
bool LaunchCompileServer(const std::string& socketPath);

} // namespace AmbrelTool

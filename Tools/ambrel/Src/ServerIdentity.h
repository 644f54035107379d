// Which compile server a tool may use: one of the very same build, started in the same settings.
#pragma once

#include <string>

namespace AmbrelTool {

struct CServerIdentity {
    // The version, the files of the build (device, inode, size, time) and a digest of the environment that changes a compile.
    std::string text;
    // The socket's file name, a digest of the text: tools of another build or setting find another server.
    std::string socketName;
};

// The version and the files of this process's build as they are now. Throws a CToolError when they cannot be
// examined (a server whose executable was replaced or removed).
std::string ThisBuild();

// Of this process: its build, and the environment as it is now. Throws as ThisBuild does.
CServerIdentity ThisServerIdentity();

} // namespace AmbrelTool

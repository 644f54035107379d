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

// Of this process. Throws a CToolError when the build's files cannot be examined.
CServerIdentity ThisServerIdentity();

} // namespace AmbrelTool

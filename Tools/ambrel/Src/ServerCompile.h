// The user's compile server compiling a script ahead of the tool, so that the tool's own compile, which
// follows as always, is answered by the compile cache. Whatever the server does or fails to do changes
// only how long the tool's compile takes: the tool never takes anything from a server but that answer.
#pragma once

#include <string>

#include "CommandLine.h"
#include "ScriptFile.h"
#include "UnixSocket.h"

namespace AmbrelTool {

class CServerCompile {
public:
    // Hands the compile to a server of this build and user at once, or starts one for the compiles to come
    // when there is none. Does nothing when the server is off: --no-server, AMBREL_COMPILE_SERVER=0 or off,
    // or the compile cache off.
    CServerCompile(const CCommandLine& line, const CScript& script);

    // Waits a few seconds at most for the server to finish.
    void Finish();

private:
    void begin(const CCommandLine& line, const CScript& script);
    void connect(const CCommandLine& line, const CScript& script);
    // With AMBREL_COMPILE_SERVER=trace, one line on standard error about what the server did.
    void note(const std::string& what) const;

    bool traced = false;
    std::string identity;
    std::string socketPath;
    CFileDescriptor connection;
};

} // namespace AmbrelTool

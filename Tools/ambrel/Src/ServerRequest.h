// A compile as the tool hands it to its compile server: the settled command line, the script as read, and
// the directory relative paths start from.
#pragma once

#include <optional>
#include <string>

#include "CommandLine.h"
#include "ScriptFile.h"
#include "ServerMessages.h"

namespace AmbrelTool {

struct CServerRequest {
    std::string workingDirectory;
    CCommandLine line;
    CScript script;
};

// The texts after the protocol name and the build's identity.
TMessage EncodeServerRequest(const CServerRequest& request);

// Nothing when the texts do not make a request.
std::optional<CServerRequest> DecodeServerRequest(const TMessage& texts);

} // namespace AmbrelTool

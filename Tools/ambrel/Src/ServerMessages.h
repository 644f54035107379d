// What the tool and its compile server say to each other: messages of texts, each message and each text
// preceded by its length (4 bytes, little-endian).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "UnixSocket.h"

namespace AmbrelTool {

using TMessage = std::vector<std::string>;

// Opens every request and every answer; a tool and a server that disagree on it do not talk.
inline constexpr const char* ServerProtocolName = "ambrel-compile-server 1";

// The answers' second text.
inline constexpr const char* ServerCompiled = "compiled";
inline constexpr const char* ServerFailed = "failed";
inline constexpr const char* ServerOtherBuild = "other build";

bool SendMessage(int socket, const TMessage& message);

// Nothing when the peer closes, sends too much or too slowly, or sends something malformed.
std::optional<TMessage> ReceiveMessage(int socket, TDeadline deadline);

} // namespace AmbrelTool

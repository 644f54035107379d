// Unix stream sockets between the tool and its compile server.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

namespace AmbrelTool {

// A file descriptor, closed at the end of its life.
class CFileDescriptor {
public:
    CFileDescriptor() = default;
    explicit CFileDescriptor(int fd)
        : fd(fd)
    {
    }
    CFileDescriptor(CFileDescriptor&& other) noexcept;
    CFileDescriptor& operator=(CFileDescriptor&& other) noexcept;
    ~CFileDescriptor();

    int Get() const { return fd; }
    bool IsOpen() const { return fd >= 0; }

private:
    int fd = -1;
};

using TDeadline = std::chrono::steady_clock::time_point;

// Whether the path fits a socket address.
bool FitsSocketAddress(const std::string& path);

// A socket connected to the path; `error` holds errno when it is not open.
CFileDescriptor ConnectUnixSocket(const std::string& path, int& error);

// A socket bound to the path and listening; not open when that fails.
CFileDescriptor ListenUnixSocket(const std::string& path);

// The user of the process at the other end, as the kernel recorded it when the connection was made.
std::optional<uid_t> PeerUser(int socket);

// Writes every byte (no SIGPIPE when the peer has gone).
bool SendAll(int socket, const std::string& bytes);

// Reads exactly `length` bytes before the deadline.
bool ReceiveExactly(int socket, char* bytes, size_t length, TDeadline deadline);

} // namespace AmbrelTool

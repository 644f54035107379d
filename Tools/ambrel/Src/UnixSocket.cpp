/*
 * Opens Unix stream sockets and moves whole blocks of bytes through them. A descriptor belongs to
 * one CFileDescriptor at a time, so every early return closes what was opened. The transfer
 * functions take a plain descriptor, which stays the caller's, and loop until all bytes are
 * through or the transfer fails.
 */
#include "UnixSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace AmbrelTool {

// Leaves -1 in the source, so that only one of the two closes the descriptor.
CFileDescriptor::CFileDescriptor(CFileDescriptor&& other) noexcept
    : fd(std::exchange(other.fd, -1))
{
}

CFileDescriptor& CFileDescriptor::operator=(CFileDescriptor&& other) noexcept
{
    // Without this test, a move onto itself would close the descriptor and then keep its number.
    if (this != &other) {
        if (fd >= 0)
            close(fd);
        fd = std::exchange(other.fd, -1);
    }
    return *this;
}

CFileDescriptor::~CFileDescriptor()
{
    if (fd >= 0)
        close(fd);
}

namespace {

bool socketAddress(const std::string& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    // The path must leave room for its terminating zero: with the 108 bytes of sun_path on Linux,
    // 107 fit and 108 do not.
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

} // namespace

bool FitsSocketAddress(const std::string& path)
{
    sockaddr_un address;
    return socketAddress(path, address);
}

// An empty path is reported as ENAMETOOLONG too, since socketAddress refuses both alike.
CFileDescriptor ConnectUnixSocket(const std::string& path, int& error)
{
    sockaddr_un address;
    if (!socketAddress(path, address)) {
        error = ENAMETOOLONG;
        return {};
    }
    CFileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.IsOpen()) {
        error = errno;
        return {};
    }
    while (connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EINTR) {
            error = errno;
            return {};
        }
    }
    error = 0;
    return socket;
}

CFileDescriptor ListenUnixSocket(const std::string& path)
{
    sockaddr_un address;
    if (!socketAddress(path, address))
        return {};
    CFileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // bind fails when a file already exists at the path; nothing here removes one left behind.
    if (!socket.IsOpen() || bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || listen(socket.Get(), SOMAXCONN) != 0)
        return {};
    return socket;
}

std::optional<uid_t> PeerUser(int socket)
{
    ucred credentials {};
    socklen_t length = sizeof credentials;
    if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

bool SendAll(int socket, const std::string& bytes)
{
    size_t sent = 0;
    // send may take only a part: if 4 of 10 bytes go, the next call starts at offset 4 with 6
    // left.
    while (sent < bytes.size()) {
        const ssize_t written = send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        sent += static_cast<size_t>(written);
    }
    return true;
}

bool ReceiveExactly(int socket, char* bytes, size_t length, TDeadline deadline)
{
    size_t received = 0;
    // The deadline covers the whole block, not each piece. A length of 0 succeeds at once,
    // whatever the deadline.
    while (received < length) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Less than a whole millisecond is cut to 0 and counts as expired. This also keeps a
        // negative timeout, which would wait without end, from poll.
        if (left.count() <= 0)
            return false;
        pollfd waiting { socket, POLLIN, 0 };
        const int ready = poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        const ssize_t read = recv(socket, bytes + received, length - received, 0);
        if (read < 0 && errno == EINTR)
            continue;
        // 0 means that the peer closed before the block was complete.
        if (read <= 0)
            return false;
        received += static_cast<size_t>(read);
    }
    return true;
}

} // namespace AmbrelTool

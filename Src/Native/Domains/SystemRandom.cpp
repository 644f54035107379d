/*
 * Fills a buffer from getrandom and turns to a device file for whatever is still missing when that
 * call is absent or blocked. Both loops count the bytes received, so short reads are continued.
 * FillRandom returns only with the whole buffer filled and otherwise throws.
 */
#include "Domains/SystemRandom.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/random.h>
#include <unistd.h>

#include <Kovra/Exception.h>

namespace Ambrel {
namespace {

[[noreturn]] void throwRandomFailure(const std::string& what, int error)
{
    // Thrown as a pointer, so whoever catches it has to call Delete() on it.
    throw new Kovra::CException(Kovra::CUnicodeString::FromUtf8(
        "cannot get random bytes from the system: " + what + ": " + std::strerror(error)));
}

void readDevice(std::span<uint8_t> bytes, const char* device)
{
    const int descriptor = open(device, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        throwRandomFailure(std::string("getrandom is not available, and ") + device + " cannot be opened", errno);
    size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t count = read(descriptor, bytes.data() + filled, bytes.size() - filled);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            // End of file sets no errno, so EIO stands in for it. The value is saved before
            // close(), which may change errno.
            const int error = count == 0 ? EIO : errno;
            close(descriptor);
            throwRandomFailure(std::string("reading ") + device, error);
        }
        filled += static_cast<size_t>(count);
    }
    close(descriptor);
}

} // namespace

CRandomSource SystemRandomSource()
{
    return { getrandom, "/dev/urandom" };
}

void FillRandom(std::span<uint8_t> bytes, const CRandomSource& source)
{
    size_t filled = 0;
    while (filled < bytes.size()) {
        // If 16 bytes are wanted and 10 arrive, the next round asks for 6 at offset 10.
        const ssize_t count = source.getRandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (count >= 0) {
            filled += static_cast<size_t>(count);
        } else if (errno == ENOSYS || errno == EPERM) {
            // Only the unfilled rest is read from the device; bytes already received are kept.
            readDevice(bytes.subspan(filled), source.fallbackDevice);
            return;
        } else if (errno != EINTR) {
            // EINTR matches no branch, so the loop simply calls again.
            throwRandomFailure("getrandom", errno);
        }
    }
}

} // namespace Ambrel

// Random bytes from the kernel, for names that must not repeat across processes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <sys/types.h>

namespace Ambrel {

// Where the bytes come from: the getrandom(2) call, and the device read when the kernel has no
// such call.
struct CRandomSource {
    using TGetRandom = ssize_t (*)(void* buffer, size_t length, unsigned int flags);

    TGetRandom getRandom;
    const char* fallbackDevice;
};

// getrandom(2), then /dev/urandom.
CRandomSource SystemRandomSource();

// Fills `bytes` from the source. A call that a signal interrupts or that gives fewer bytes goes on;
// when the kernel lacks getrandom (ENOSYS, or EPERM from a filter that blocks it) the fallback
// device is read instead. Throws a Kovra::CException that says which read failed and why.
void FillRandom(std::span<uint8_t> bytes, const CRandomSource& source = SystemRandomSource());

} // namespace Ambrel

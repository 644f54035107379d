// The memory of this process as the kernel counts it.
#pragma once

namespace AmbrelBench {

// VmRSS of /proc/self/status in kibibytes; throws std::runtime_error when it cannot be read.
long ResidentSetKiB();

} // namespace AmbrelBench

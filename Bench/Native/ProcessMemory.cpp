/*
 * Reads the resident set size by scanning the Linux process status file for its VmRSS line.
 */
#include "ProcessMemory.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace AmbrelBench {

long ResidentSetKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) != 0)
            continue;
        // Skips the six characters of "VmRSS:"; extraction then passes over blanks and stops at
        // the unit, so "VmRSS:  5120 kB" gives 5120.
        std::istringstream fields(line.substr(6));
        long kib = 0;
        if (fields >> kib)
            return kib;
    }
    throw std::runtime_error("No VmRSS line in /proc/self/status.");
}

} // namespace AmbrelBench

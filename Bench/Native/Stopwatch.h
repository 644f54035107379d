// Wall-clock time since construction.
#pragma once

#include <chrono>

namespace AmbrelBench {

class CStopwatch {
public:
    double ElapsedMs() const
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

private:
    // The steady clock never runs backwards, so system time changes cannot distort the interval;
    // assigning a fresh stopwatch restarts it.
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

} // namespace AmbrelBench

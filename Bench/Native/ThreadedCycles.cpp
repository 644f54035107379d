// Domain cycles (create, compile, load, execute, release) on several threads at once: cycles per
// second over all threads in a window of time, after a warm-up of them.
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DomainCycle.h"
#include "Failures.h"
#include "Modes.h"
#include "ResultLines.h"
#include "Stopwatch.h"

namespace AmbrelBench {
namespace {

// Long enough for the compiler's code to tier up before the window, and for the window's figure to hold
// still from run to run.
constexpr double WarmUpSeconds = 3;
constexpr double WindowSeconds = 4;

void measure(int threads)
{
    std::vector<std::unique_ptr<CDomainCycle>> cycles;
    for (int i = 0; i < threads; ++i)
        cycles.push_back(std::make_unique<CDomainCycle>(true));
    // 0 warming up, 1 in the window, 2 done: every thread sees each phase start at once.
    std::atomic<int> phase = 0;
    std::atomic<long> counted = 0;
    std::mutex failureGate;
    std::string failure;
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i) {
        workers.emplace_back([&, i] {
            const std::string failed = FailureOf([&] {
                long own = 0;
                for (int seen = phase; seen < 2; seen = phase) {
                    cycles[i]->Run();
                    // A cycle counts when it started and ended in the window.
                    if (seen == 1 && phase == 1)
                        ++own;
                }
                counted += own;
            });
            if (!failed.empty()) {
                const std::lock_guard lock(failureGate);
                failure = failed;
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(WarmUpSeconds));
    phase = 1;
    const CStopwatch window;
    std::this_thread::sleep_for(std::chrono::duration<double>(WindowSeconds));
    const double seconds = window.ElapsedMs() / 1000;
    phase = 2;
    for (std::thread& worker : workers)
        worker.join();
    if (!failure.empty())
        throw std::runtime_error(failure);
    PrintResult("cycles/threads/" + std::to_string(threads), counted / seconds, "cycles/s",
        "cycles that ran within a window of " + std::to_string(static_cast<int>(WindowSeconds)) + " s after "
            + std::to_string(static_cast<int>(WarmUpSeconds)) + " s of them; " + cycles[0]->Steps());
}

} // namespace

int RunThreadedCycles(int threads)
{
    // Rejects zero and negative counts up front, since measure reads cycles[0].
    const std::string failure = threads > 0 ? FailureOf([threads] { measure(threads); }) : "no thread count";
    if (failure.empty())
        return 0;
    PrintSkipped("cycles/threads/" + std::to_string(threads), failure);
    return 1;
}

} // namespace AmbrelBench

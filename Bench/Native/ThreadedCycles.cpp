// Domain cycles (create, compile, load, execute, release) on several threads at once: cycles per
// second over all threads, after each thread's warm-up.
#include <atomic>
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

constexpr int WarmUpCycles = 5;
constexpr int CyclesPerThread = 40;

void measure(int threads)
{
    // Built on the calling thread before any worker starts; until the join, worker i uses
    // cycles[i] alone.
    std::vector<std::unique_ptr<CDomainCycle>> cycles;
    for (int i = 0; i < threads; ++i)
        cycles.push_back(std::make_unique<CDomainCycle>(true));
    std::atomic<int> warm = 0;
    std::mutex failureGate;
    std::string failure;
    std::vector<std::thread> workers;
    CStopwatch stopwatch;
    for (int i = 0; i < threads; ++i) {
        workers.emplace_back([&, i] {
            const std::string failed = FailureOf([&] {
                for (int c = 0; c < WarmUpCycles; ++c)
                    cycles[i]->Run();
                // Pre-increment yields the new count, so the last thread to finish warming up
                // restarts the clock.
                if (++warm == threads)
                    stopwatch = CStopwatch();
                // Holds early threads back until the others are warm, so that the counted cycles
                // overlap.
                while (warm < threads)
                    std::this_thread::yield();
                for (int c = 0; c < CyclesPerThread; ++c)
                    cycles[i]->Run();
            });
            if (!failed.empty()) {
                const std::lock_guard lock(failureGate);
                failure = failed;
                // Frees threads still spinning above; a thread that failed during warm-up never
                // counted itself, and without this the joins would never return.
                warm = threads;
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    if (!failure.empty())
        throw std::runtime_error(failure);
    // With 4 threads and 2000 ms elapsed this is 4 * 40 / 2 = 80 cycles/s; dividing by 1000 turns
    // milliseconds into seconds.
    PrintResult("cycles/threads/" + std::to_string(threads), threads * CyclesPerThread / (stopwatch.ElapsedMs() / 1000), "cycles/s",
        std::to_string(CyclesPerThread) + " cycles per thread after " + std::to_string(WarmUpCycles) + "; " + cycles[0]->Steps());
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

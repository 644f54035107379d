// Domain turnover as a busy server has it: threads that create, compile, load, run and release
// domains as fast as they can, in C#, VB.NET and JScript, loaded in place and from memory, for a
// given time. Reports cycles per second and the peaks of the process's memory mappings and
// resident set, sampled every second; the process must live to the end.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DomainCycle.h"
#include "Failures.h"
#include "Modes.h"
#include "ProcessMemory.h"
#include "ResultLines.h"
#include "Stopwatch.h"

namespace AmbrelBench {
namespace {

long mappingCount()
{
    std::ifstream maps("/proc/self/maps");
    return std::count(std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>(), '\n');
}

long maxMapCount()
{
    long count = 0;
    std::ifstream("/proc/sys/vm/max_map_count") >> count;
    return count;
}

std::unique_ptr<CDomainCycle> cycleOfThread(int index)
{
    static constexpr struct {
        TDotNetLanguage language;
        const char* script;
    } languages[] = { { DNL_CSharp, "Procedure.cs.txt" }, { DNL_VisualBasic, "Procedure.vb.txt" },
        { DNL_JScript, "Procedure.js.txt" } };
    const auto& language = languages[index % 3];
    return std::make_unique<CDomainCycle>(true, (index / 3) % 2 == 1, language.language, language.script);
}

void measure(int seconds, int threads)
{
    std::vector<std::unique_ptr<CDomainCycle>> cycles;
    for (int i = 0; i < threads; ++i)
        cycles.push_back(cycleOfThread(i));
    std::atomic<bool> stop = false;
    std::atomic<long> done = 0;
    std::mutex failureGate;
    std::string failure;
    std::vector<std::thread> workers;
    const CStopwatch stopwatch;
    for (int i = 0; i < threads; ++i) {
        workers.emplace_back([&, i] {
            const std::string failed = FailureOf([&] {
                while (!stop) {
                    cycles[i]->Run();
                    ++done;
                }
            });
            if (!failed.empty()) {
                const std::lock_guard lock(failureGate);
                failure = failed;
                stop = true;
            }
        });
    }
    long peakMappings = 0;
    long peakResident = 0;
    while (!stop && stopwatch.ElapsedMs() < seconds * 1000.0) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        peakMappings = std::max(peakMappings, mappingCount());
        peakResident = std::max(peakResident, ResidentSetKiB());
    }
    stop = true;
    for (std::thread& worker : workers)
        worker.join();
    const double elapsedSeconds = stopwatch.ElapsedMs() / 1000;
    if (!failure.empty())
        throw std::runtime_error(failure);
    const std::string key = "turnover/" + std::to_string(threads) + "x" + std::to_string(seconds) + "s";
    const std::string run = std::to_string(done.load()) + " cycles on " + std::to_string(threads)
        + " threads (C#, VB.NET, JScript; in place and from memory)";
    PrintResult(key + "/cycles", done / elapsedSeconds, "cycles/s", run);
    PrintResult(key + "/peak-mappings", static_cast<double>(peakMappings), "mappings",
        "of vm.max_map_count " + std::to_string(maxMapCount()) + ", sampled every second");
    PrintResult(key + "/peak-rss", peakResident / 1024.0, "MiB", "sampled every second");
}

} // namespace

int RunTurnover(int seconds, int threads)
{
    const std::string failure = FailureOf([&] { measure(seconds, threads); });
    if (failure.empty())
        return 0;
    PrintSkipped("turnover", failure);
    return 1;
}

} // namespace AmbrelBench

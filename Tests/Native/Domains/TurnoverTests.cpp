// Many threads creating, using and releasing domains as fast as they can: the process lives and its
// memory mappings stay below the bound where new domains wait for collections.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "TestEnvironment.h"

namespace AmbrelTests {
namespace {

using namespace std::chrono_literals;

// Measures the process's memory mappings while threads create, use and drop domains, and compares
// the peak with the kernel's limit. A line of the maps file is one mapping, so newlines are
// counted. The workers run until the shared stop flag is set, by the sampling thread after its
// last sample or by a worker that failed.
long mappingCount()
{
    std::ifstream maps("/proc/self/maps");
    return std::count(std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>(), '\n');
}

// An unreadable limit leaves 0, and then the bound in the test cannot be met.
long maxMapCount()
{
    long count = 0;
    std::ifstream("/proc/sys/vm/max_map_count") >> count;
    return count;
}

TEST(Turnover, SixteenUnpacedThreadsInThreeLanguagesKeepTheMappingsBounded)
{
    const struct {
        TDotNetLanguage language;
        const char* body;
    } languages[] = { { DNL_CSharp, "int x = 1;" }, { DNL_VisualBasic, "Dim x As Integer = 1" },
        { DNL_JScript, "var x = 1;" } };
    std::atomic<bool> stop = false;
    std::atomic<int> cycles = 0;
    std::mutex failureGate;
    std::vector<std::string> failures;
    std::vector<std::thread> threads;
    for (int i = 0; i < 16; ++i) {
        threads.emplace_back([&, i] {
            // The language goes by i % 3 and the loading call by i % 2, so each language meets
            // both: C# uses LoadAssembly on threads 0, 6 and 12 and LoadAssemblyNoLock on 3, 9 and
            // 15.
            const auto& language = languages[i % 3];
            const std::string failure = FailureOf([&] {
                while (!stop) {
                    const CPtr<IDomain> domain = Service().CreateDomain(U("turnover"));
                    CArray<CCompilerError> errors;
                    const CUnicodeString path = domain->CompileProcedure(
                        U(language.body), Service().CreateCompilerParams(language.language).Ptr(), errors);
                    if (path.IsEmpty())
                        throw new Kovra::CException(U("no assembly: " + Describe(errors)));
                    const CPtr<IAssembly> assembly = i % 2 == 0 ? domain->LoadAssembly(path)
                                                                : domain->LoadAssemblyNoLock(path, CUnicodeString(), CUnicodeString());
                    assembly->Execute(CArray<CComVariant>());
                    ++cycles;
                }
            });
            if (failure != "no exception") {
                const std::lock_guard lock(failureGate);
                failures.push_back(failure);
                stop = true;
            }
        });
    }
    long peak = 0;
    for (int second = 0; second < 4 && !stop; ++second) {
        std::this_thread::sleep_for(1s);
        peak = std::max(peak, mappingCount());
    }
    stop = true;
    for (std::thread& thread : threads)
        thread.join();
    // The workers are joined, so the list needs no lock here, and front() is evaluated only when
    // the check fails.
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_GT(cycles, 16);
    // With a limit of 65530 the peak must stay below 49147.
    EXPECT_LT(peak, maxMapCount() * 3 / 4) << cycles << " cycles";
}

} // namespace
} // namespace AmbrelTests

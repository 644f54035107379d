/*
 * Checks the GUID text maker and the random byte source, FillRandom. The GUID test uses the
 * system's real randomness from several threads, while the FillRandom test passes in a scripted
 * getrandom and the path of an ordinary file as the device. The script is the shared queue named
 * answers, which each case refills before its call. Each source writes its own fill byte, so the
 * finished buffer shows which one supplied which part.
 */
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "Domains/GuidText.h"
#include "Domains/SystemRandom.h"
#include "TestEnvironment.h"

namespace AmbrelTests {
namespace {

constexpr uint8_t FromCall = 0x5A;
constexpr uint8_t FromDevice = 0x11;

// What the fake getrandom answers, one per call: the number of bytes it gives, or -errno.
std::deque<int> answers;

ssize_t scriptedGetRandom(void* buffer, size_t length, unsigned int)
{
    // A call beyond the script fails with EIO, so one retry too many shows up as an error.
    const int answer = answers.empty() ? -EIO : answers.front();
    if (!answers.empty())
        answers.pop_front();
    if (answer < 0) {
        errno = -answer;
        return -1;
    }
    // An answer may exceed the request: 100 with 8 bytes left to fill gives 8, which lets a case
    // say "all the rest".
    const size_t count = std::min(static_cast<size_t>(answer), length);
    std::memset(buffer, FromCall, count);
    return static_cast<ssize_t>(count);
}

// A device file that holds `size` bytes.
std::string deviceWith(const std::string& name, size_t size)
{
    // The process id keeps test runs that share the temporary directory from overwriting each
    // other's files.
    const std::string path
        = (std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))).string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed out.
    std::ofstream(path, std::ios::binary) << std::string(size, static_cast<char>(FromDevice));
    return path;
}

} // namespace

TEST(GuidText, NewGuidsAreVersion4TextAndUniqueAcrossThreads)
{
    // The third group must start with the version digit 4, and the fourth with 8, 9, a or b, whose
    // top two bits are the variant 10.
    static const std::regex version4("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    constexpr int Threads = 8;
    constexpr int PerThread = 2000;
    // Sized before the threads start and written by each thread only at its own index, so no lock
    // is needed; the texts are read after the joins.
    std::vector<std::vector<std::string>> made(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&made, t] {
            for (int i = 0; i < PerThread; ++i)
                made[t].push_back(Utf8(Ambrel::NewGuidText()));
        });
    for (std::thread& thread : threads)
        thread.join();

    std::set<std::string> distinct;
    for (const std::vector<std::string>& texts : made)
        for (const std::string& text : texts) {
            EXPECT_TRUE(std::regex_match(text, version4)) << text;
            distinct.insert(text);
        }
    // A set drops duplicates, so 8 * 2000 texts must leave 16000 entries.
    EXPECT_EQ(distinct.size(), static_cast<size_t>(Threads * PerThread));
}

TEST(SystemRandom, RetriesShortAndInterruptedCallsFallsBackToTheDeviceAndSaysWhyItFailed)
{
    const std::string fullDevice = deviceWith("random-device", 16);
    const std::string shortDevice = deviceWith("short-random-device", 4);
    const struct {
        const char* name;
        std::deque<int> answers;
        std::string device;
        std::vector<uint8_t> expected;
        std::string error; // instead of bytes
    } cases[] = {
        { "short reads", { 3, 5, 100 }, fullDevice, std::vector<uint8_t>(16, FromCall), "" },
        { "interrupted calls", { -EINTR, 7, -EINTR, 100 }, fullDevice, std::vector<uint8_t>(16, FromCall), "" },
        { "no getrandom", { 6, -ENOSYS }, fullDevice,
            [] {
                // The 6 bytes that getrandom gave before ENOSYS must stay, and the device fills
                // only the remaining 10.
                std::vector<uint8_t> bytes(16, FromDevice);
                std::fill_n(bytes.begin(), 6, FromCall);
                return bytes;
            }(),
            "" },
        { "getrandom blocked by a filter", { -EPERM }, fullDevice, std::vector<uint8_t>(16, FromDevice), "" },
        { "no device either", { -ENOSYS }, "/nonexistent/urandom", {},
            "cannot get random bytes from the system: getrandom is not available, and /nonexistent/urandom cannot be "
            "opened: No such file or directory" },
        { "a device that ends", { -ENOSYS }, shortDevice, {},
            "cannot get random bytes from the system: reading " + shortDevice + ": Input/output error" },
        { "another failure", { -EFAULT }, fullDevice, {},
            "cannot get random bytes from the system: getrandom: Bad address" },
    };
    for (const auto& item : cases) {
        // Replaces the whole queue, so answers that an earlier case left unused cannot leak into
        // this one.
        answers = item.answers;
        std::vector<uint8_t> bytes(16);
        try {
            Ambrel::FillRandom(bytes, { scriptedGetRandom, item.device.c_str() });
            EXPECT_EQ(bytes, item.expected) << item.name;
            // Reached only when FillRandom returned, so a case that names an error fails here if
            // no exception came.
            EXPECT_EQ("", item.error) << item.name;
        } catch (Kovra::CException* exception) {
            EXPECT_EQ(Utf8(exception->MessageText()), item.error) << item.name;
            // The exception arrives as a pointer, and this handler has to dispose of it once its
            // text has been read.
            exception->Delete();
        }
    }
    std::filesystem::remove(fullDevice);
    std::filesystem::remove(shortDevice);
}

} // namespace AmbrelTests

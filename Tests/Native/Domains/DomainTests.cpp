/*
 * Follows a domain through its life: naming, the temporary directory, loading assemblies, release
 * and unloading. The tests hold domains through CPtr, and where release matters an inner scope or
 * a lambda ends that hold, so the check after it sees the released state. Unloading is judged
 * against a LiveUnloadedContexts() count taken at the start of the test, so contexts left by
 * earlier tests do not distort it. Directory removal runs in the background and has to be waited
 * for before the disk is looked at.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include <gtest/gtest.h>

#include "Domains/BackgroundDeletes.h"
#include "Domains/Domain.h"
#include "Runtime/DotNetRuntime.h"
#include "Runtime/ManagedConversion.h"
#include "TestEnvironment.h"

namespace AmbrelTests {
namespace {

bool isGuidText(const std::string& text)
{
    static const std::regex guid("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
    return std::regex_match(text, guid);
}

// The cast to a reference throws std::bad_cast if the service returns some other IDomain, so a
// wrong type fails the test at once.
CDomain& native(const CPtr<IDomain>& domain)
{
    return dynamic_cast<CDomain&>(*domain);
}

// Finds the VmRSS line and drops its six-character label; stol then skips the blanks and stops at
// the unit, so "VmRSS:   5120 kB" gives 5120. Without such a line the result is 0.
long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

TEST(Domain, EmptyNameGetsAGuidNameAndGivenNamesStay)
{
    const CPtr<IDomain> first = Service().CreateDomain(CUnicodeString());
    const CPtr<IDomain> second = Service().CreateDomain(CUnicodeString());
    EXPECT_TRUE(isGuidText(Utf8(first->Name()))) << Utf8(first->Name());
    EXPECT_NE(Utf8(first->Name()), Utf8(second->Name()));
    const CPtr<IDomain> named = Service().CreateDomain(U("Reports ✓"));
    const CPtr<IDomain> twin = Service().CreateDomain(U("Reports ✓"));
    EXPECT_EQ(Utf8(named->Name()), "Reports ✓");
    EXPECT_EQ(Utf8(twin->Name()), "Reports ✓");
}

TEST(Domain, TemporaryDirectoryComesOnDemandOnceAndGoesWithTheDomain)
{
    std::string directory;
    {
        const CPtr<IDomain> domain = Service().CreateDomain(U("temp"));
        directory = Utf8(native(domain).getTempDir());
        EXPECT_EQ(Utf8(native(domain).getTempDir()), directory);
        EXPECT_TRUE(std::filesystem::is_directory(directory));
        // rfind limited to position 0 is a prefix test: it gives 0 only if the directory's own
        // name starts with "domain".
        EXPECT_EQ(std::filesystem::path(directory).filename().string().rfind("domain", 0), 0u);
        // A file inside means that removing the directory has to be recursive.
        std::ofstream(directory + "/left.dll") << "x";
    }
    EXPECT_TRUE(Ambrel::WaitForBackgroundDeletes(std::chrono::seconds(10)));
    EXPECT_FALSE(std::filesystem::exists(directory));
}

TEST(Domain, UnloadingIsRealOnceTheLastAssemblyGoes)
{
    const int alreadyAlive = LiveUnloadedContexts();
    CPtr<IAssembly> assembly;
    {
        const CPtr<IDomain> domain = Service().CreateDomain(U("kept"));
        assembly = domain->LoadAssemblyNoLock(Fixture("ScriptMain", "ScriptMain.dll"), CUnicodeString(), CUnicodeString());
        EXPECT_TRUE(assembly->IsExecutable());
    }
    // The assembly alone must keep its domain usable here, as the test's own pointer to it went
    // with the scope above.
    EXPECT_EQ(Utf8(assembly->ParentDomain()->Name()), "kept");
    EXPECT_TRUE(assembly->IsExecutable());
    assembly.Release();
    EXPECT_EQ(LiveUnloadedContexts(), alreadyAlive);
}

TEST(Domain, TwoHundredDomainsInARowDoNotGrowMemoryWithoutBound)
{
    const CUnicodeString fixture = Fixture("ScriptMain", "ScriptMain.dll");
    const auto cycle = [&] {
        const CPtr<IDomain> domain = Service().CreateDomain(CUnicodeString());
        EXPECT_TRUE(domain->LoadAssemblyNoLock(fixture, CUnicodeString(), CUnicodeString())->IsExecutable());
    };
    const int alreadyAlive = LiveUnloadedContexts();
    // These first 20 cycles let one-time allocations settle before the memory baseline is read.
    for (int i = 0; i < 20; ++i)
        cycle();
    EXPECT_EQ(LiveUnloadedContexts(), alreadyAlive);
    const long before = residentKilobytes();
    for (int i = 0; i < 200; ++i)
        cycle();
    EXPECT_EQ(LiveUnloadedContexts(), alreadyAlive);
    // Both readings are in kilobytes, so the limit of 64 * 1024 = 65536 is 64 MiB over 200 cycles.
    EXPECT_LT(residentKilobytes() - before, 64 * 1024) << "resident memory grew by more than 64 MiB";
}

// The component schedules the collection that frees released domains: nothing here forces one.
TEST(Domain, ReleasedDomainsAreCollectedWithoutAForcedCollection)
{
    const CUnicodeString fixture = Fixture("ScriptMain", "ScriptMain.dll");
    const int alreadyAlive = LiveUnloadedContexts();
    for (int i = 0; i < 20; ++i) {
        const CPtr<IDomain> domain = Service().CreateDomain(CUnicodeString());
        EXPECT_TRUE(domain->LoadAssemblyNoLock(fixture, CUnicodeString(), CUnicodeString())->IsExecutable());
    }
    int32_t left = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Sleeping and asking come before the test of the condition, so left holds a real count when
    // it is first compared.
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        CallManaged(ManagedApi().liveUnloadedContexts, 0, &left);
    } while (left > alreadyAlive && std::chrono::steady_clock::now() < deadline);
    // Fewer than at the start is fine too, since contexts from earlier tests may be collected
    // meanwhile.
    EXPECT_LE(left, alreadyAlive) << "released domains still alive 30 s after their release";
}

TEST(Domain, CallbackCanBeSetAndRemoved)
{
    struct CNoAnswer : IAssemblyResolveCallback {
        CPtr<IAssembly> Resolve(IDomain*, const CUnicodeString&) const override { return {}; }
    } callback;
    // Declared after the callback, so the domain pointer is released before the callback object
    // goes.
    const CPtr<IDomain> domain = Service().CreateDomain(U("callback"));
    domain->SetAssemblyResolveCallback(&callback);
    domain->SetAssemblyResolveCallback(nullptr);
}

} // namespace
} // namespace AmbrelTests

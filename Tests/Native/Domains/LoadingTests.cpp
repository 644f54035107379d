#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "TestEnvironment.h"

namespace AmbrelTests {
namespace {

const CUnicodeString none;

struct CDomainFixture : testing::Test {
    CPtr<IDomain> domain = Service().CreateDomain(U("loading"));
};

using Loading = CDomainFixture;

void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

TEST_F(Loading, InPlaceKeepsTheFilePathAndEachLoadIsANewObject)
{
    const CUnicodeString path = Fixture("ScriptMain", "ScriptMain.dll");
    const CPtr<IAssembly> first = domain->LoadAssembly(path);
    const CPtr<IAssembly> second = domain->LoadAssembly(path);
    EXPECT_NE(first.Ptr(), second.Ptr());
    EXPECT_EQ(Utf8(first->FilePath()), Utf8(path));
    EXPECT_TRUE(first->IsExecutable());
    EXPECT_EQ(first->ParentDomain(), domain.Ptr());
    EXPECT_EQ(first->Info(), first->Info());
    EXPECT_EQ(Utf8(first->Info()->InternalName()), "ScriptMain");
}

// Whether the process maps the file or holds it open.
bool processUses(const std::string& path)
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(path) != std::string::npos)
            return true;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error).string() == path)
            return true;
    }
    return false;
}

TEST(LoadingInPlace, TheFileIsClosedAndUnmappedSoonAfterTheDomainGoes)
{
    CScratchDirectory scratch;
    const std::string copy = scratch.File("InPlace.dll");
    CopyFile(Fixture("ScriptMain", "ScriptMain.dll"), copy);
    {
        const CPtr<IDomain> domain = Service().CreateDomain(U("in place"));
        EXPECT_TRUE(domain->LoadAssembly(U(copy))->IsExecutable());
        EXPECT_TRUE(processUses(copy));
    }
    const auto released = std::chrono::steady_clock::now();
    while (processUses(copy) && std::chrono::steady_clock::now() - released < std::chrono::seconds(1))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(processUses(copy));
}

TEST_F(Loading, ExecutableOnlyWithMainExecuteInTheGlobalNamespace)
{
    const struct {
        const char* folder;
        const char* file;
        bool executable;
    } cases[] = {
        { "ScriptMain", "ScriptMain.dll", true },
        { "NoMain", "NoMain.dll", false },
        { "NamespacedMain", "NamespacedMain.dll", false },
    };
    for (const auto& item : cases)
        EXPECT_EQ(domain->LoadAssemblyNoLock(Fixture(item.folder, item.file), none, none)->IsExecutable(), item.executable)
            << item.folder;
}

TEST_F(Loading, FromMemoryLeavesTheFileFreeAndHasNoPath)
{
    CScratchDirectory scratch;
    const std::string copy = scratch.File("Copy.dll");
    CopyFile(Fixture("ScriptMain", "ScriptMain.dll"), copy);
    const CPtr<IAssembly> assembly = domain->LoadAssemblyNoLock(U(copy), none, none);
    EXPECT_TRUE(assembly->FilePath().IsEmpty());
    std::filesystem::remove(copy);
    EXPECT_TRUE(assembly->IsExecutable());
}

TEST_F(Loading, SymbolsComeFromTheFirstListedDirectoryThatHasThem)
{
    CScratchDirectory first;
    CScratchDirectory second;
    CScratchDirectory beside;
    const CUnicodeString pdb = Fixture("ScriptMain", "ScriptMain.pdb");
    CopyFile(pdb, first.File("Script1.pdb"));
    writeFile(second.File("Script1.pdb"), "garbage");
    CopyFile(Fixture("ScriptMain", "ScriptMain.dll"), beside.File("Script1.dll"));
    CopyFile(pdb, beside.File("Script1.pdb"));
    const CUnicodeString assembly = U(beside.File("Script1.dll"));

    // The first directory's symbols are good; the second's broken ones are never read.
    EXPECT_TRUE(domain->LoadAssemblyNoLock(assembly, U("Script1.dll"), U(first.Path() + ";" + second.Path()))->IsExecutable());
    // A symbol file beside the assembly is not looked for unless its directory is listed.
    writeFile(beside.File("Script1.pdb"), "garbage");
    EXPECT_TRUE(domain->LoadAssemblyNoLock(assembly, U("Script1.dll"), U(first.Path()))->IsExecutable());
    EXPECT_TRUE(domain->LoadAssemblyNoLock(assembly, U("Script1.dll"), U("/nonexistent;;"))->IsExecutable());
    EXPECT_TRUE(domain->LoadAssemblyNoLock(assembly, none, U(beside.Path()))->IsExecutable());
    EXPECT_TRUE(domain->LoadAssemblyNoLock(assembly, U("Script1.dll"), none)->IsExecutable());
}

TEST_F(Loading, UnreadableOrBadFilesFailWithTheRuntimesTextAndTheDomainGoesOn)
{
    CScratchDirectory scratch;
    writeFile(scratch.File("garbage.dll"), std::string(4096, 'x'));
    std::ifstream original(Utf8(Fixture("ScriptMain", "ScriptMain.dll")), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(original)), std::istreambuf_iterator<char>());
    writeFile(scratch.File("truncated.dll"), bytes.substr(0, bytes.size() / 2));
    writeFile(scratch.File("Bad.pdb"), "");
    std::filesystem::permissions(scratch.File("Bad.pdb"), std::filesystem::perms::none);
    const bool canReadUnreadable = std::ifstream(scratch.File("Bad.pdb")).good();

    EXPECT_NE(FailureOf([&] { domain->LoadAssemblyNoLock(U(scratch.File("garbage.dll")), none, none); })
                  .find("BadImageFormatException"),
        std::string::npos);
    EXPECT_NE(FailureOf([&] { domain->LoadAssemblyNoLock(U(scratch.File("truncated.dll")), none, none); })
                  .find("BadImageFormatException"),
        std::string::npos);
    EXPECT_NE(FailureOf([&] { domain->LoadAssemblyNoLock(U(scratch.File("missing.dll")), none, none); })
                  .find("FileNotFoundException"),
        std::string::npos);
    EXPECT_NE(FailureOf([&] { domain->LoadAssembly(U(scratch.File("garbage.dll"))); }).find("BadImageFormatException"),
        std::string::npos);
    if (!canReadUnreadable) {
        EXPECT_NE(FailureOf([&] {
            domain->LoadAssemblyNoLock(Fixture("ScriptMain", "ScriptMain.dll"), U("Bad.dll"), U(scratch.Path()));
        }).find("UnauthorizedAccessException"),
            std::string::npos);
    }
    EXPECT_TRUE(domain->LoadAssemblyNoLock(Fixture("ScriptMain", "ScriptMain.dll"), none, none)->IsExecutable());
}

TEST_F(Loading, MissingFileInPlaceIsAnInternalError)
{
    CInternalErrorRecorder recorder;
    FailureOf([&] { domain->LoadAssembly(U("/nonexistent/Missing.dll")); });
    EXPECT_EQ(recorder.Count(), 1);
}

TEST_F(Loading, SameFileTwiceFromMemoryGivesTwoObjects)
{
    const CUnicodeString path = Fixture("StrongLibV1", "StrongLib.dll");
    const CPtr<IAssembly> first = domain->LoadAssemblyNoLock(path, none, none);
    const CPtr<IAssembly> second = domain->LoadAssemblyNoLock(path, none, none);
    EXPECT_NE(first.Ptr(), second.Ptr());
    EXPECT_EQ(Utf8(first->Info()->FullName()), Utf8(second->Info()->FullName()));
}

TEST_F(Loading, PlatformCacheByPartialName)
{
    const struct {
        const char* name;
        const char* simpleName;
    } cases[] = {
        { "System.Xml.dll", "System.Xml" },
        { "SYSTEM.XML.DLL", "System.Xml" },
        { "system.xml", "System.Xml" },
        { "System.Text.Json", "System.Text.Json" },
    };
    for (const auto& item : cases) {
        const CPtr<IAssembly> assembly = domain->LoadAssemblyFromGAC(U(item.name));
        ASSERT_TRUE(assembly) << item.name;
        EXPECT_EQ(Utf8(assembly->Info()->InternalName()), item.simpleName);
        EXPECT_FALSE(assembly->FilePath().IsEmpty());
    }
    EXPECT_FALSE(domain->LoadAssemblyFromGAC(U("No.Such.Assembly.dll")));
}

} // namespace
} // namespace AmbrelTests

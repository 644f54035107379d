// "#:package" lines restored from a local feed the build packs, into a global packages folder and a
// cache of the test's own: never the network.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ToolRunner.h"

namespace ToolTests {
namespace {

namespace fs = std::filesystem;

// Only read from. The tests rename, add and delete packages, and they do so in the copy that
// CPackageWorld makes.
const fs::path BuiltFeed = fs::path(AMBREL_FIXTURE_DIR) / "PackageFeed";

// Builds a NuGet configuration for the given sources. The clear element drops the sources that
// NuGet would otherwise inherit from the user's and the machine's configuration, so no package
// comes from elsewhere. The sources get the keys test0, test1 and so on, because a repeated key
// would replace the earlier entry. They go into the XML as they are, so a source must not contain
// quotes or ampersands.
std::string configNaming(const std::vector<std::string>& sources)
{
    std::string config = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<configuration>\n  <packageSources>\n    <clear />\n";
    for (size_t i = 0; i < sources.size(); ++i)
        config += "    <add key=\"test" + std::to_string(i) + "\" value=\"" + sources[i] + "\" />\n";
    return config + "  </packageSources>\n</configuration>\n";
}

// A scratch directory with a copy of the feed, a NuGet.Config naming only it, and a global packages
// folder and a cache of its own.
class CPackageWorld {
public:
    // Leaves a world in which nothing has been restored yet: a full feed, but no global folder and
    // no cache.
    CPackageWorld()
    {
        // Has to come first, as copy_file does not create the folder it copies into.
        fs::create_directories(Feed());
        for (const auto& entry : fs::directory_iterator(BuiltFeed))
            if (entry.path().extension() == ".nupkg")
                fs::copy_file(entry.path(), Feed() / entry.path().filename());
        // NuGet looks for this file from the working folder upwards. A test that needs other
        // sources writes the same name again and so replaces it.
        scratch.Write("NuGet.Config", configNaming({ Feed().string() }));
    }

    fs::path Root() const { return scratch.Path(); }
    fs::path Feed() const { return Root() / "feed"; }
    // Does not exist until a restore creates it, so code that lists it has to check first.
    fs::path Global() const { return Root() / "global"; }
    // Has to agree with the XDG_CACHE_HOME that Run sets; the part after "cache" is the tool's own
    // layout.
    fs::path Locks() const { return Root() / "cache" / "ambrel" / "packages"; }

    std::string Write(const std::string& name, const std::string& content) const { return scratch.Write(name, content); }

    // The environment is taken by value, so the additions stay in this call. Options go between
    // "run" and the file. The method changes no member, which lets several threads call it on one
    // world.
    CToolResult Run(const std::string& file, TEnvironment environment = {}, const std::vector<std::string>& options = {}) const
    {
        // Without this NuGet would use the global folder of the user who runs the tests, and a
        // package left there could hide a failed restore.
        environment.push_back({ "NUGET_PACKAGES", Global().string() });
        environment.push_back({ "XDG_CACHE_HOME", (Root() / "cache").string() });
        std::vector<std::string> arguments = { "run" };
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(file);
        return RunAmbrel(arguments, scratch.Path(), environment);
    }

    // The package folders of the global folder that NuGet did not finish.
    std::vector<std::string> IncompletePackages() const
    {
        std::vector<std::string> incomplete;
        // Listing a missing folder would throw. An empty result therefore also covers the case in
        // which nothing was restored at all.
        if (!fs::exists(Global()))
            return incomplete;
        // The folder is laid out as id, then version. NuGet writes .nupkg.metadata as the last
        // step of an extraction, so a version folder without it was left unfinished. Paths are
        // returned instead of a count, so that a failed comparison prints which ones.
        for (const auto& id : fs::directory_iterator(Global()))
            for (const auto& version : fs::directory_iterator(id.path()))
                if (!fs::exists(version.path() / ".nupkg.metadata"))
                    incomplete.push_back(version.path().string());
        return incomplete;
    }

    // The id has to be in lower case, as NuGet names the folders: "sample.greeter", not
    // "Sample.Greeter". It asks for the marker file and not just the folder, so a half-extracted
    // package does not count.
    bool Holds(const std::string& id, const std::string& version) const
    {
        return fs::exists(Global() / id / version / ".nupkg.metadata");
    }

private:
    CScratchDirectory scratch;
};

// The greeting ends with the version of Sample.Words that was loaded, "(words 1.0.0)" for example,
// so the output alone tells how the dependency was resolved.
constexpr const char* GreeterScript = "#:package Sample.Greeter@2.0.0\nConsole.WriteLine(Sample.Greeter.Greeting.To(\"cs\"));\n";

TEST(Packages, APackageAndItsDependencyAreRestoredIntoTheGlobalFolderInEachLanguage)
{
    const CPackageWorld world;
    // The directive is written as a comment where the language needs one: after an apostrophe in
    // Visual Basic and after two slashes in JScript. In g.vb another comment precedes it, so it
    // need not be the first line. p.cs calls host.WriteLine and so covers a procedure with a
    // package.
    const struct {
        const char* file;
        std::string text;
        std::string out;
    } cases[] = {
        { "g.cs", GreeterScript, "hello, cs (words 1.0.0)\n" },
        { "g.vb",
            "' greets\n'#:package Sample.Greeter@2.0.0\nModule Program\n    Sub Main()\n"
            "        Console.WriteLine(Sample.Greeter.Greeting.To(\"vb\"))\n    End Sub\nEnd Module\n",
            "hello, vb (words 1.0.0)\n" },
        { "g.js", "//#:package Sample.Greeter@2.0.0\nprint(Sample.Greeter.Greeting.To(\"js\"));\n", "hello, js (words 1.0.0)\n" },
        { "p.cs", "#:package Sample.Greeter@2.0.0\nhost.WriteLine(Sample.Greeter.Greeting.To(\"procedure\"));\n",
            "hello, procedure (words 1.0.0)\n" },
    };
    // The cases share one world: the first fills the global folder, and the later ones meet
    // packages that are already there.
    for (const auto& item : cases) {
        world.Write(item.file, item.text);
        const CToolResult result = world.Run(item.file);
        EXPECT_EQ(result.exitCode, 0) << item.file << "\n" << Describe(result);
        EXPECT_EQ(result.out, item.out) << item.file << "\n" << Describe(result);
    }
    EXPECT_TRUE(world.Holds("sample.greeter", "2.0.0"));
    EXPECT_TRUE(world.Holds("sample.words", "1.0.0"));
    // The feed does hold 1.1.0, but the dependency is satisfied by 1.0.0, and a later version that
    // nobody asked for must not even be extracted.
    EXPECT_FALSE(fs::exists(world.Global() / "sample.words" / "1.1.0"));
}

TEST(Packages, ARestoredScriptRunsWithoutItsFeedFromTheLockAndThenFromTheGlobalFolder)
{
    const CPackageWorld world;
    world.Write("g.cs", GreeterScript);
    ASSERT_EQ(world.Run("g.cs").exitCode, 0);
    // From here on no package can be fetched, so the runs below have to live on what the first one
    // left behind.
    fs::remove_all(world.Feed());

    const CToolResult locked = world.Run("g.cs");
    EXPECT_EQ(locked.exitCode, 0) << Describe(locked);
    EXPECT_EQ(locked.out, "hello, cs (words 1.0.0)\n");

    // Takes away the recorded result too. The packages have to be resolved again, this time from
    // the global folder alone.
    fs::remove_all(world.Locks());
    const CToolResult offline = world.Run("g.cs");
    EXPECT_EQ(offline.exitCode, 0) << Describe(offline);
    EXPECT_EQ(offline.out, "hello, cs (words 1.0.0)\n");
    // The run without a lock has to write one again, or each later run would repeat the work.
    EXPECT_FALSE(fs::is_empty(world.Locks()));
}

// A lock that others may write could point the script at any assembly: it is restored over instead.
TEST(Packages, ALockOthersMayWriteIsNotTaken)
{
    const CPackageWorld world;
    world.Write("g.cs", GreeterScript);
    ASSERT_EQ(world.Run("g.cs").exitCode, 0);
    // One script has been restored in this world, so the first entry of the folder is its lock.
    const fs::path lock = fs::directory_iterator(world.Locks())->path();
    fs::permissions(lock, fs::perms::others_write | fs::perms::group_write, fs::perm_options::add);

    const CToolResult result = world.Run("g.cs");

    EXPECT_EQ(result.exitCode, 0) << Describe(result);
    EXPECT_EQ(result.out, "hello, cs (words 1.0.0)\n");
    // Compared for equality: reading and writing for the owner and nothing else. A tool that
    // merely ignored the file would have left the added bits in place, so this shows that the lock
    // was written anew with narrow permissions.
    EXPECT_EQ(fs::status(lock).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(Packages, TheLatestStaysWhatTheFirstRestoreFoundUntilNoCacheRestoresAgain)
{
    const CPackageWorld world;
    const fs::path later = world.Root() / "Sample.Words.1.1.0.nupkg";
    // Moves 1.1.0 out of the feed before the first run, so that "*" can find only 1.0.0. It stays
    // within the scratch directory, because a rename does not work across file systems.
    fs::rename(world.Feed() / later.filename(), later);
    world.Write("latest.cs", "#:package Sample.Words@*\nConsole.WriteLine(Sample.Words.Word.Version);\n");
    EXPECT_EQ(world.Run("latest.cs").out, "1.0.0\n");
    fs::rename(later, world.Feed() / later.filename());

    // 1.1.0 is back in the feed by now, but the recorded result still holds.
    EXPECT_EQ(world.Run("latest.cs").out, "1.0.0\n");
    const CToolResult again = world.Run("latest.cs", {}, { "--no-cache" });
    EXPECT_EQ(again.exitCode, 0) << Describe(again);
    EXPECT_EQ(again.out, "1.1.0\n");
    // Runs without the option again and still gets 1.1.0, so --no-cache replaces the recorded
    // result and does not just pass it by for one run.
    EXPECT_EQ(world.Run("latest.cs").out, "1.1.0\n");
}

TEST(Packages, EachPackageTakesTheHighestOfTheLowestVersionsAskedFor)
{
    const CPackageWorld world;
    // The second case asks for at least 1.0.0 through Sample.Greeter and at least 1.1.0 in the
    // script; the higher of the two is 1.1.0. In the last case the range starts at 1.0.0 and so
    // does the dependency, which gives 1.0.0. Its upper bound shuts out 1.1.0, although the case
    // before has just put that version into the global folder.
    const struct {
        const char* what;
        std::string lines;
        const char* words;
    } cases[] = {
        { "the dependency's lowest", "#:package Sample.Greeter@2.0.0\n", "1.0.0" },
        { "the script asks for a later one", "#:package Sample.Greeter@2.0.0\n#:package Sample.Words@1.1.0\n", "1.1.0" },
        { "the latest", "#:package Sample.Words@*\n#:package Sample.Greeter@2.0.0\n", "1.1.0" },
        { "a range that excludes the later", "#:package Sample.Greeter@2.0.0\n#:package Sample.Words@[1.0.0,1.1.0)\n", "1.0.0" },
    };
    for (const auto& item : cases) {
        // The same file name is used for the different texts, so a result recorded for the earlier
        // text must not be applied to the next one.
        world.Write("v.cs", item.lines + "Console.WriteLine(Sample.Greeter.Greeting.To(\"v\"));\n");
        const CToolResult result = world.Run("v.cs");
        EXPECT_EQ(result.exitCode, 0) << item.what << "\n" << Describe(result);
        EXPECT_EQ(result.out, std::string("hello, v (words ") + item.words + ")\n") << item.what << "\n" << Describe(result);
    }
}

TEST(Packages, WhatCannotBeRestoredIsNamedWithWhereItWasLookedFor)
{
    const CPackageWorld world;
    // Too short to be a zip: a package cut off on its way to the feed, read when the feed lists it.
    std::ofstream(world.Feed() / "Sample.Broken.1.0.0.nupkg", std::ios::binary) << "PK\x03\x04 cut off";
    // And in a feed of folders, which lists it by its folder: read only when it is extracted.
    const fs::path folders = world.Root() / "folders";
    // A feed of folders uses the same layout as the global folder, the id in lower case and then
    // the version.
    const fs::path cut = folders / "sample.cut" / "1.0.0";
    fs::create_directories(cut);
    std::ofstream(cut / "sample.cut.1.0.0.nupkg", std::ios::binary) << "PK\x03\x04 cut off";
    std::ofstream(cut / "sample.cut.1.0.0.nupkg.sha512") << "not checked";
    std::ofstream(cut / "sample.cut.nuspec") << "<?xml version=\"1.0\"?>\n<package><metadata><id>Sample.Cut</id><version>1.0.0</version>"
                                                "<authors>ambrel tests</authors><description>cut</description></metadata></package>\n";
    // Replaces the constructor's configuration with one that names both feeds, in this order.
    world.Write("NuGet.Config", configNaming({ world.Feed().string(), folders.string() }));
    const std::string feed = world.Feed().string();
    // err is the part that follows the common start of the message, and it may stop early: where
    // both feeds were searched, it ends with the first one, and for the failed extraction it ends
    // before the reason.
    const struct {
        const char* what;
        std::string line;
        std::string err;
    } cases[] = {
        { "no such package", "Sample.Missing@1.0.0",
            "package Sample.Missing (asked for by '#:package Sample.Missing@1.0.0') was not found in " + feed },
        { "no such version", "Sample.Words@3.0.0",
            "no version of Sample.Words matches (>= 3.0.0) (asked for by '#:package Sample.Words@3.0.0') in " + feed },
        { "not a version", "Sample.Words@soon", "'#:package Sample.Words@soon': 'soon' is neither a version nor a version range" },
        { "no version", "Sample.Words", "'#:package Sample.Words': give the version after '@'" },
        { "not a package name", "../Sample.Words@1.0.0", "'#:package ../Sample.Words@1.0.0': '../Sample.Words' is not a package name" },
        { "nothing for net10.0", "Sample.NoNet10@1.0.0", "Sample.NoNet10.1.0.0 has no assemblies for net10.0 (it has them for net48)" },
        { "a corrupt package", "Sample.Broken@1.0.0", "cannot read the versions of Sample.Broken from the package source " + feed },
        { "a corrupt package, found by its folder", "Sample.Cut@1.0.0",
            "cannot extract Sample.Cut.1.0.0 from " + folders.string() + " into " + world.Global().string() + ": " },
    };
    for (const auto& item : cases) {
        world.Write("bad.cs", "#:package " + item.line + "\nConsole.WriteLine(1);\n");
        const CToolResult result = world.Run("bad.cs");
        EXPECT_EQ(result.exitCode, 1) << item.what << "\n" << Describe(result);
        // The script would print 1, so empty output shows that it was not started without its
        // package.
        EXPECT_EQ(result.out, "") << item.what;
        EXPECT_NE(result.err.find("ambrel: bad.cs: cannot restore its packages: " + item.err), std::string::npos)
            << item.what << "\n" << Describe(result);
    }
    // Checked after the whole series: a failed restore must not leave a folder that a later run
    // could take for a package.
    EXPECT_EQ(world.IncompletePackages(), std::vector<std::string>());
    // This package fails while the feed is being listed, before anything is extracted, so not even
    // the folder for its id may exist.
    EXPECT_FALSE(fs::exists(world.Global() / "sample.broken"));
    // This one fails during extraction. Just the version folder has to be gone; the folder of the
    // id above it may remain.
    EXPECT_FALSE(fs::exists(world.Global() / "sample.cut" / "1.0.0"));
}

TEST(Packages, AHalfWrittenPackageInTheGlobalFolderIsExtractedAgain)
{
    const CPackageWorld world;
    world.Write("g.cs", GreeterScript);
    ASSERT_EQ(world.Run("g.cs").exitCode, 0);
    const fs::path words = world.Global() / "sample.words" / "1.0.0";
    // Without the marker the package counts as unfinished. The lock of the first run is still
    // there and leads to this package, so the tool has to look at the package itself before it
    // relies on the lock.
    fs::remove(words / ".nupkg.metadata");
    // Takes the assembly away, so the script cannot run unless the package is really extracted
    // again.
    fs::remove_all(words / "lib");
    // Cuts the local copy of the package down to two bytes, so the new extraction cannot draw on
    // it and has to go back to the feed.
    std::ofstream(words / "sample.words.1.0.0.nupkg", std::ios::binary | std::ios::trunc) << "PK";

    const CToolResult result = world.Run("g.cs");

    EXPECT_EQ(result.exitCode, 0) << Describe(result);
    EXPECT_EQ(result.out, "hello, cs (words 1.0.0)\n");
    EXPECT_TRUE(world.Holds("sample.words", "1.0.0"));
}

TEST(Packages, ToolsRestoringTheSamePackagesAtOnceAllSucceed)
{
    const CPackageWorld world;
    world.Write("g.cs", GreeterScript);
    // Given its full size before the threads start, because they hold references to the elements
    // and a growing vector would move them.
    std::vector<CToolResult> results(4);
    std::vector<std::thread> tools;
    // Each thread writes to an element of its own and shares only the world, which it does not
    // change, so no lock is needed in the test. The tools themselves compete for the same global
    // folder and cache.
    for (CToolResult& result : results)
        tools.emplace_back([&world, &result] { result = world.Run("g.cs"); });
    // All results have to be in before the first one is read.
    for (std::thread& tool : tools)
        tool.join();
    for (const CToolResult& result : results) {
        EXPECT_EQ(result.exitCode, 0) << Describe(result);
        EXPECT_EQ(result.out, "hello, cs (words 1.0.0)\n") << Describe(result);
    }
    EXPECT_EQ(world.IncompletePackages(), std::vector<std::string>());
}

// A feed that takes the connection and never answers.
class CSilentFeed {
public:
    // Listens without ever calling accept. The system completes connections for a listening socket
    // by itself, so the client connects, sends its request and then waits for an answer that does
    // not come.
    CSilentFeed()
        : socket(::socket(AF_INET, SOCK_STREAM, 0))
    {
        // Filled with zeros, so the port is 0 and the system picks a free one. A fixed port could
        // clash with another program or a second test run.
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The order matters and the conditions keep it: bind takes the port, listen opens it, and
        // getsockname overwrites the address with the port that was picked. The first call that
        // fails ends the chain.
        if (bind(socket, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(socket, 8) != 0
            || getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen on the loopback interface");
        // The port is stored in network byte order and has to be turned round before it is
        // printed.
        url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/v3/index.json";
    }
    ~CSilentFeed() { close(socket); }

    std::string url;

private:
    // Has the same name as the system function, which is why the constructor calls that one as
    // ::socket.
    int socket;
};

TEST(Packages, AFeedThatDoesNotAnswerEndsTheRestoreInTime)
{
    const CPackageWorld world;
    // Has to live until the tool has ended: with the socket closed the connection would be refused
    // at once, and the time limit would not be tested.
    const CSilentFeed silent;
    world.Write("NuGet.Config", configNaming({ silent.url }));
    world.Write("g.cs", GreeterScript);

    // 2 seconds is short for the test, but longer than the second after which the tool reports its
    // progress, so both messages appear.
    const CToolResult result = world.Run("g.cs", { { "AMBREL_RESTORE_TIMEOUT", "2" } });

    EXPECT_EQ(result.exitCode, 1) << Describe(result);
    // Past a second the restore says what it is doing.
    EXPECT_EQ(result.err.find("ambrel: restoring the packages of g.cs from " + silent.url + " ...\n"), 0u) << Describe(result);
    // The message gives the limit as it was set and names the source, so a user can tell which
    // feed is at fault.
    EXPECT_NE(result.err.find("g.cs: cannot restore its packages: the restore from " + silent.url + " did not finish within 2 s"),
        std::string::npos)
        << Describe(result);
    EXPECT_EQ(world.IncompletePackages(), std::vector<std::string>());
}

} // namespace
} // namespace ToolTests

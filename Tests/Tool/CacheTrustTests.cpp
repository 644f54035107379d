// A compile cache that someone else could have written is not used: the script still runs, one
// warning names the directory and why, and nothing there is changed or followed.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "ToolRunner.h"

namespace ToolTests {
namespace {

namespace fs = std::filesystem;

// Each case puts something unfit where the tool looks for its cache, then runs a script. Comparing
// the whole of stderr shows that the warning comes once and that nothing else is printed.
TEST(CacheTrust, AnUntrustedCacheIsOffForTheRunWithOneWarning)
{
    const struct {
        const char* name;
        std::function<void(const fs::path& root, const fs::path& elsewhere)> make;
        const char* reason;
        bool asRootOnly = false;
    } cases[] = {
        { "world-writable",
            [](const fs::path& root, const fs::path&) {
                fs::create_directory(root);
                // The mode is set in a second step because the umask narrows the one a new
                // directory gets: with umask 022 it would be 0755, not 0777.
                chmod(root.c_str(), 0777);
            },
            "its group or other users may write it (mode 0777)" },
        { "link", [](const fs::path& root, const fs::path& elsewhere) { fs::create_directory_symlink(elsewhere, root); },
            "it is a symbolic link, which is not followed here" },
        { "another user's",
            [](const fs::path& root, const fs::path&) {
                fs::create_directory(root);
                chmod(root.c_str(), 0700);
                chown(root.c_str(), 65534, 65534);
            },
            "it belongs to uid 65534, not to uid 0", true },
    };
    for (const auto& item : cases) {
        if (item.asRootOnly && geteuid() != 0)
            continue; // giving a directory to another uid needs root
        const CScratchDirectory scratch;
        scratch.Write("hello.cs", "host.WriteLine(\"ran\");");
        const fs::path cache = fs::path(scratch.Path()) / "cache";
        const fs::path elsewhere = fs::path(scratch.Path()) / "elsewhere";
        fs::create_directories(cache);
        fs::create_directories(elsewhere);
        // Only the parent exists so far; the case itself decides what "ambrel" beneath
        // XDG_CACHE_HOME is.
        item.make(cache / "ambrel", elsewhere);

        const CToolResult result
            = RunAmbrel({ "run", "hello.cs" }, scratch.Path(), { { "XDG_CACHE_HOME", cache.string() } });

        EXPECT_EQ(result.exitCode, 0) << item.name << "\n" << Describe(result);
        EXPECT_EQ(result.out, "ran\n") << item.name;
        EXPECT_EQ(result.err,
            "hello.cs: warning: The compile cache is off: " + (cache / "ambrel").string() + ": " + item.reason + ".\n")
            << item.name;
        // In the link case, anything written through the link would land here.
        EXPECT_TRUE(fs::is_empty(elsewhere)) << item.name;
        // In the directory cases a cache in use would show up as this subdirectory. exists follows
        // links, so the link case is covered as well.
        EXPECT_FALSE(fs::exists(cache / "ambrel" / "compile")) << item.name;
    }
}

} // namespace
} // namespace ToolTests

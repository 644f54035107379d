/*
 * Checks the life of owned temporary directories with real processes, since ownership ends when a
 * process dies. A forked child creates a directory and reports its path through a pipe, then
 * sleeps until it is killed or exits at once; the parent then looks at what is left on disk. Other
 * directories are planted by hand to stand for leftovers that a sweep must take or leave. The
 * tests share one name prefix, so each removes what it made, or a later sweep in the same process
 * would meet it.
 */
#include "UnicodeStringPrinter.h"

#include <Kovra/FileSystem.h>
#include <Kovra/TempFile.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using Kovra::CUnicodeString;
namespace FileSystem = Kovra::FileSystem;
namespace TempFile = Kovra::TempFile;

namespace {

// A prefix of this test process only, so that sweeps never meet another process's directories.
const CUnicodeString& testPrefix()
{
    static const CUnicodeString prefix = CUnicodeString::FromUtf8("kovra-sweep-" + std::to_string(getpid()) + "-");
    return prefix;
}

// A child that makes an owned directory, sends its path, then waits or exits.
struct COwningChild {
    pid_t pid = -1;
    CUnicodeString dir;

    static COwningChild Start(bool exitAtOnce)
    {
        // Taken before the fork because the first call fixes the pid in the string. A child making
        // that first call would use its own pid, and the parent's sweep would miss its directory.
        const CUnicodeString prefix = testPrefix();
        int pipeFds[2];
        EXPECT_EQ(0, pipe(pipeFds));
        COwningChild child;
        child.pid = fork();
        if (child.pid == 0) {
            close(pipeFds[0]);
            const std::string path = TempFile::NewOwnedDir(prefix).ToUtf8() + "\n";
            (void)!write(pipeFds[1], path.data(), path.size());
            // Unlike _exit, std::exit runs exit handlers and static destructors, so removal at
            // exit has a chance to happen.
            if (exitAtOnce)
                std::exit(0);
            pause();
            _exit(0);
        }
        // Without this the parent would hold a write end itself, and the read below would block
        // forever if the child died before sending its newline.
        close(pipeFds[1]);
        std::string path;
        char c = 0;
        while (read(pipeFds[0], &c, 1) == 1 && c != '\n')
            path += c;
        close(pipeFds[0]);
        child.dir = CUnicodeString::FromUtf8(path);
        return child;
    }

    // Also reaps the child, so the process is gone, along with the locks it held, before the
    // caller sweeps.
    void Kill() const
    {
        kill(pid, SIGKILL);
        Wait();
    }

    void Wait() const
    {
        int status = 0;
        waitpid(pid, &status, 0);
    }
};

std::string temporaryRoot()
{
    const char* root = std::getenv("TMPDIR");
    return root != nullptr && root[0] != '\0' ? root : "/tmp";
}

std::string plantDir(const std::string& name, bool withUnlockedLock)
{
    const std::string path = temporaryRoot() + "/" + name;
    EXPECT_EQ(0, mkdir(path.c_str(), 0700));
    if (withUnlockedLock)
        std::ofstream(path + "/.owner.lock") << "";
    return path;
}

} // namespace

TEST(OwnedDirTests, SweepRemovesTheDirectoryOfAKilledOwnerOnly)
{
    const COwningChild child = COwningChild::Start(false);
    ASSERT_FALSE(child.dir.IsEmpty());
    TempFile::DeleteAbandonedDirs(testPrefix());
    EXPECT_TRUE(FileSystem::DirectoryExists(child.dir)) << "the owner lives";

    child.Kill();
    TempFile::DeleteAbandonedDirs(testPrefix());
    EXPECT_FALSE(FileSystem::DirectoryExists(child.dir));
}

TEST(OwnedDirTests, ExitRemovesTheProcessOwnDirectories)
{
    // Made before the fork, so the child inherits the parent's memory of it and could delete it by
    // mistake.
    const CUnicodeString mine = TempFile::NewOwnedDir(testPrefix());
    const COwningChild child = COwningChild::Start(true);
    child.Wait();
    EXPECT_FALSE(FileSystem::DirectoryExists(child.dir));
    EXPECT_TRUE(FileSystem::DirectoryExists(mine)) << "a child's exit leaves its parent's directories";
    TempFile::DeleteDir(mine);
}

TEST(OwnedDirTests, SweepLeavesWhatItCannotTellIsAbandoned)
{
    const std::string prefix = testPrefix().ToUtf8();
    const CUnicodeString live = TempFile::NewOwnedDir(testPrefix());
    const std::string abandoned = plantDir(prefix + "AAAAAA", true);
    const std::string withoutLock = plantDir(prefix + "BBBBBB", false);
    const std::string otherName = plantDir(prefix + "CCCCCCC", true);
    const std::string target = plantDir(prefix + "tgt", true);
    // The link has a six-character ending like the abandoned directory, and its target holds an
    // unlocked lock, so being a link is what must spare it.
    const std::string link = temporaryRoot() + "/" + prefix + "DDDDDD";
    ASSERT_EQ(0, symlink(target.c_str(), link.c_str()));

    TempFile::DeleteAbandonedDirs(testPrefix());

    EXPECT_FALSE(FileSystem::DirectoryExists(CUnicodeString::FromUtf8(abandoned)));
    EXPECT_TRUE(FileSystem::DirectoryExists(live));
    for (const std::string& kept : { withoutLock, otherName, target })
        EXPECT_TRUE(FileSystem::DirectoryExists(CUnicodeString::FromUtf8(kept))) << kept;
    EXPECT_TRUE(FileSystem::FileExists(CUnicodeString::FromUtf8(target + "/.owner.lock")));
    struct stat status { };
    // lstat examines the link itself, where stat would follow it to the target.
    EXPECT_EQ(0, lstat(link.c_str(), &status));

    unlink(link.c_str());
    for (const std::string& path : { withoutLock, otherName, target })
        TempFile::DeleteDir(CUnicodeString::FromUtf8(path));
    TempFile::DeleteDir(live);
}

/*
 * Creates temporary directories and deletes them as whole trees. A plain directory is left to its
 * creator, while an owned one contains a lock file that its process keeps locked. Owned
 * directories are listed under a mutex; DeleteDir takes them off the list and an exit handler
 * deletes those that remain. If a process ends without that clean-up, the system drops its lock,
 * and a later DeleteAbandonedDirs with the same prefix can take the lock and remove the directory.
 */
#include <Kovra/Exception.h>
#include <Kovra/TempFile.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <vector>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Kovra {
namespace TempFile {

namespace {

CUnicodeString osError(int error)
{
    return CUnicodeString::FromUtf8(std::strerror(error));
}

[[noreturn]] void throwDeleteError(const std::string& path, int error)
{
    throw new CException(u"Cannot delete '" + CUnicodeString::FromUtf8(path) + u"': " + osError(error));
}

std::string temporaryRoot()
{
    const char* root = std::getenv("TMPDIR");
    std::string result = root != nullptr && root[0] != '\0' ? root : "/tmp";
    // "/var/tmp//" becomes "/var/tmp", but a lone "/" stays.
    while (result.size() > 1 && result.back() == '/') {
        result.pop_back();
    }
    return result;
}

void removeEntry(int parentFd, const char* name, const std::string& path);

// Removes the contents of the directory `name` in `parentFd` without following links.
void removeDirectoryContents(int parentFd, const char* name, const std::string& path)
{
    // O_NOFOLLOW makes this fail if the name has become a symbolic link since removeEntry examined
    // it, so the removal stays inside the tree.
    const int fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        throwDeleteError(path, errno);
    }
    DIR* dir = fdopendir(fd);
    if (dir == nullptr) {
        // Saved first because close may change errno. The descriptor is closed here because
        // fdopendir takes it over only on success.
        const int error = errno;
        close(fd);
        throwDeleteError(path, error);
    }
    // Closes the stream, and the descriptor with it, even when removeEntry throws in the loop.
    struct CDirCloser {
        DIR* dir;
        ~CDirCloser() { closedir(dir); }
    } closer { dir };
    while (const dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            removeEntry(dirfd(dir), entry->d_name, path + "/" + entry->d_name);
        }
    }
}

void removeEntry(int parentFd, const char* name, const std::string& path)
{
    struct stat status { };
    // Examines the entry itself, so a link to a directory is unlinked as a link and its target is
    // left alone.
    if (fstatat(parentFd, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) {
            return;
        }
        throwDeleteError(path, errno);
    }
    const bool isDirectory = S_ISDIR(status.st_mode);
    if (isDirectory) {
        removeDirectoryContents(parentFd, name, path);
    }
    // AT_REMOVEDIR needs an empty directory, hence the contents go first. ENOENT is accepted
    // because something else may have removed the entry since the check.
    if (unlinkat(parentFd, name, isDirectory ? AT_REMOVEDIR : 0) != 0 && errno != ENOENT) {
        throwDeleteError(path, errno);
    }
}

// The lock file an owned directory holds while its owner lives; the rename gives it its name only
// once it is locked, so a sweep never sees it unlocked while the owner lives.
constexpr const char* OwnerLockName = ".owner.lock";
constexpr const char* NewOwnerLockName = ".owner.new";
constexpr std::size_t RandomSuffixLength = 6;

struct COwnedDir {
    std::string path;
    // The lock is tied to this descriptor, so it must stay open while the directory is in use.
    int lockFd;
    pid_t owner;
};

std::mutex& ownedDirsLock()
{
    static std::mutex* lock = new std::mutex();
    return *lock;
}

// Never destroyed: domains may be deleted during static destruction.
std::vector<COwnedDir>& ownedDirs()
{
    static std::vector<COwnedDir>* dirs = new std::vector<COwnedDir>();
    return *dirs;
}

void forgetOwnedDir(const std::string& path)
{
    std::lock_guard<std::mutex> guard(ownedDirsLock());
    std::vector<COwnedDir>& dirs = ownedDirs();
    for (auto it = dirs.begin(); it != dirs.end(); ++it) {
        if (it->path == path) {
            close(it->lockFd);
            dirs.erase(it);
            return;
        }
    }
}

// At the end of the process (exit, including one a script asks for), this process's directories go.
void deleteOwnedDirsAtExit()
{
    std::lock_guard<std::mutex> guard(ownedDirsLock());
    for (const COwnedDir& dir : ownedDirs()) {
        // A forked child inherits a copy of the list and must leave its parent's directories
        // alone.
        if (dir.owner != getpid()) {
            continue;
        }
        // A directory that cannot be removed must not stop the others, and an exception leaving an
        // exit handler would end in std::terminate.
        try {
            removeEntry(AT_FDCWD, dir.path.c_str(), dir.path);
        } catch (CException* exception) {
            exception->Delete();
        }
    }
    ownedDirs().clear();
}

// Creates the lock file locked, then names it.
int lockAsOwner(const std::string& dir)
{
    const std::string newLock = dir + "/" + NewOwnerLockName;
    const int fd = open(newLock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return -1;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || rename(newLock.c_str(), (dir + "/" + OwnerLockName).c_str()) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool isAbandonedCandidate(int rootFd, const char* name, const std::string& prefix)
{
    const std::size_t length = std::strlen(name);
    // With the prefix "app" a name must have 3 + 6 = 9 characters, such as "appAbc123".
    if (length != prefix.size() + RandomSuffixLength || std::strncmp(name, prefix.c_str(), prefix.size()) != 0) {
        return false;
    }
    struct stat status { };
    // mkdtemp creates directories with mode 0700, so one with another mode or another user's is
    // skipped.
    return fstatat(rootFd, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode)
        && status.st_uid == getuid() && (status.st_mode & 0777) == 0700;
}

// Whether the directory's owner has ended: its lock file exists, is ours, and can be locked.
// On true, `lockFd` holds the lock while the directory is removed.
bool ownerHasEnded(int rootFd, const char* name, int& lockFd)
{
    const int dirFd = openat(rootFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0) {
        return false;
    }
    lockFd = openat(dirFd, OwnerLockName, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    close(dirFd);
    // No lock file under the final name means a directory from NewDir or one still being set up;
    // neither is removed.
    if (lockFd < 0) {
        return false;
    }
    struct stat status { };
    // While the owner holds the lock, LOCK_NB makes flock fail at once and not wait.
    if (fstat(lockFd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == getuid()
        && flock(lockFd, LOCK_EX | LOCK_NB) == 0) {
        return true;
    }
    close(lockFd);
    return false;
}

} // namespace

CUnicodeString NewDir(const CUnicodeString& prefix)
{
    const std::string pattern = temporaryRoot() + "/" + prefix.ToUtf8() + "XXXXXX";
    // mkdtemp overwrites the six X characters in place, so it works on a copy and the pattern
    // stays for the message. RandomSuffixLength must match their number.
    std::string path = pattern;
    if (mkdtemp(path.data()) == nullptr) {
        throw new CException(
            u"Cannot create a temporary directory '" + CUnicodeString::FromUtf8(pattern) + u"': " + osError(errno));
    }
    return CUnicodeString::FromUtf8(path);
}

CUnicodeString NewOwnedDir(const CUnicodeString& prefix)
{
    const CUnicodeString path = NewDir(prefix);
    const std::string utf8 = path.ToUtf8();
    const int lockFd = lockAsOwner(utf8);
    if (lockFd < 0) {
        // Kept because the system calls in removeEntry can change errno.
        const int error = errno;
        removeEntry(AT_FDCWD, utf8.c_str(), utf8);
        throw new CException(u"Cannot lock the temporary directory '" + path + u"': " + osError(error));
    }
    // A static initialiser runs once, so one handler serves however many directories are created.
    static const bool exitHandlerRegistered = std::atexit(deleteOwnedDirsAtExit) == 0;
    (void)exitHandlerRegistered;
    std::lock_guard<std::mutex> guard(ownedDirsLock());
    ownedDirs().push_back(COwnedDir { utf8, lockFd, getpid() });
    return path;
}

void DeleteAbandonedDirs(const CUnicodeString& prefix)
{
    const std::string root = temporaryRoot();
    const int rootFd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0) {
        return;
    }
    // On success the stream owns rootFd, and closedir closes both.
    DIR* dir = fdopendir(rootFd);
    if (dir == nullptr) {
        close(rootFd);
        return;
    }
    const std::string utf8Prefix = prefix.ToUtf8();
    while (const dirent* entry = readdir(dir)) {
        int lockFd = -1;
        if (!isAbandonedCandidate(dirfd(dir), entry->d_name, utf8Prefix) || !ownerHasEnded(dirfd(dir), entry->d_name, lockFd)) {
            continue;
        }
        try {
            removeEntry(dirfd(dir), entry->d_name, root + "/" + entry->d_name);
        } catch (CException* exception) {
            exception->Delete();
        }
        // Holding the lock until the removal is over keeps a parallel sweep off the same
        // directory.
        close(lockFd);
    }
    closedir(dir);
}

void DeleteDir(const CUnicodeString& path)
{
    if (path.IsEmpty()) {
        return;
    }
    const std::string utf8 = path.ToUtf8();
    removeEntry(AT_FDCWD, utf8.c_str(), utf8);
    // Reached only after a successful removal. If removeEntry throws, an owned directory stays
    // listed and locked, and the exit handler tries again.
    forgetOwnedDir(utf8);
}

} // namespace TempFile
} // namespace Kovra

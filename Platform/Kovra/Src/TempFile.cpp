#include <Kovra/Exception.h>
#include <Kovra/TempFile.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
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
    while (result.size() > 1 && result.back() == '/') {
        result.pop_back();
    }
    return result;
}

void removeEntry(int parentFd, const char* name, const std::string& path);

// Removes the contents of the directory `name` in `parentFd` without following links.
void removeDirectoryContents(int parentFd, const char* name, const std::string& path)
{
    const int fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        throwDeleteError(path, errno);
    }
    DIR* dir = fdopendir(fd);
    if (dir == nullptr) {
        const int error = errno;
        close(fd);
        throwDeleteError(path, error);
    }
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
    if (unlinkat(parentFd, name, isDirectory ? AT_REMOVEDIR : 0) != 0 && errno != ENOENT) {
        throwDeleteError(path, errno);
    }
}

} // namespace

CUnicodeString NewDir(const CUnicodeString& prefix)
{
    const std::string pattern = temporaryRoot() + "/" + prefix.ToUtf8() + "XXXXXX";
    std::string path = pattern;
    if (mkdtemp(path.data()) == nullptr) {
        throw new CException(
            u"Cannot create a temporary directory '" + CUnicodeString::FromUtf8(pattern) + u"': " + osError(errno));
    }
    return CUnicodeString::FromUtf8(path);
}

void DeleteDir(const CUnicodeString& path)
{
    if (path.IsEmpty()) {
        return;
    }
    const std::string utf8 = path.ToUtf8();
    removeEntry(AT_FDCWD, utf8.c_str(), utf8);
}

} // namespace TempFile
} // namespace Kovra

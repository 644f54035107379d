/*
 * Answers questions about paths with stat, which follows symbolic links, so a link counts as what
 * it points to. An empty path or a failed stat, as on a dangling link, gives false and not an
 * exception.
 */
#include <Kovra/FileSystem.h>

#include <sys/stat.h>
#include <unistd.h>

namespace Kovra {
namespace FileSystem {

namespace {

bool statPath(const CUnicodeString& path, struct stat& status)
{
    return !path.IsEmpty() && stat(path.ToUtf8().c_str(), &status) == 0;
}

} // namespace

bool AccessFile(const CUnicodeString& path, unsigned /*mode*/)
{
    struct stat status { };
    return statPath(path, status) && S_ISREG(status.st_mode) && access(path.ToUtf8().c_str(), R_OK) == 0;
}

bool DirectoryExists(const CUnicodeString& path)
{
    struct stat status { };
    return statPath(path, status) && S_ISDIR(status.st_mode);
}

bool FileExists(const CUnicodeString& path)
{
    struct stat status { };
    return statPath(path, status) && S_ISREG(status.st_mode);
}

} // namespace FileSystem
} // namespace Kovra

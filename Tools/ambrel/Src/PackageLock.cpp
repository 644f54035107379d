/*
 * Lets a later run take the assembly paths of restored packages from a lock file. PackageLockPath
 * derives the file's name from the requests and their surroundings and creates its directory;
 * ReadPackageLock checks the owner and permissions, then leaves the content to ParsePackageLock. A
 * lock that does not fit in full gives nullopt, not an error, and no part of it is used.
 */
#include "PackageLock.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "ToolError.h"

namespace AmbrelTool {
namespace {

// Both hashed into the file name and expected as the first line, so a new value leaves old locks
// neither found nor accepted.
constexpr const char* LockFormat = "ambrel package lock 1";
constexpr const char* CompletePackageMark = ".nupkg.metadata";

std::string environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::filesystem::path cacheRoot()
{
    if (const std::string cache = environmentValue("XDG_CACHE_HOME"); !cache.empty())
        return std::filesystem::path(cache) / "ambrel";
    if (const std::string home = environmentValue("HOME"); !home.empty())
        return std::filesystem::path(home) / ".cache" / "ambrel";
    throw CToolError("cannot keep restored packages: neither XDG_CACHE_HOME nor HOME is set");
}

// FNV-1a: stable from build to build, which std::hash is not.
uint64_t stableHash(const std::string& text)
{
    uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Ours alone: owned by this user and writable by no one else.
bool isOwnAndPrivate(const std::filesystem::path& path)
{
    struct stat status {};
    // lstat looks at a symbolic link itself, which Linux shows as mode 0777, so a link is refused;
    // so is a missing file.
    return lstat(path.c_str(), &status) == 0 && status.st_uid == getuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::vector<std::string> fields(const std::string& line)
{
    std::vector<std::string> result;
    // A tab at the end adds no empty field: "request" and a tab give one field, which the parser
    // refuses.
    std::istringstream stream(line);
    for (std::string field; std::getline(stream, field, '\t');)
        result.push_back(field);
    return result;
}

bool isPresent(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

} // namespace

std::string PackageLockPath(const std::vector<std::string>& requests, const std::string& scriptDirectory)
{
    // The order of the requests counts, and so do the script's directory, which decides the
    // NuGet.Config, and NUGET_PACKAGES, which moves the package folder.
    std::string key = std::string(LockFormat) + '\n' + scriptDirectory + '\n' + environmentValue("NUGET_PACKAGES") + '\n';
    for (const std::string& request : requests)
        key += request + '\n';
    const std::filesystem::path root = cacheRoot();
    const std::filesystem::path directory = root / "packages";
    std::error_code error;
    // A failure here is not looked at, because the mkdir of the root then fails too and reports
    // it.
    std::filesystem::create_directories(root.parent_path(), error);
    // For the user alone, as the compile cache beside it wants its parent too.
    for (const std::filesystem::path& level : { root, directory })
        if (mkdir(level.c_str(), 0700) != 0 && errno != EEXIST)
            throw CToolError("cannot create " + level.string() + " to keep restored packages: " + std::strerror(errno));
    // 16 hex digits, ".lock" and the final null take 22 of the 32 characters.
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.lock", static_cast<unsigned long long>(stableHash(key)));
    return (directory / name).string();
}

std::optional<CPackageAssets> ParsePackageLock(const std::string& text, const std::vector<std::string>& requests)
{
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line != LockFormat)
        return std::nullopt;
    CPackageAssets assets;
    std::vector<std::string> recorded;
    while (std::getline(lines, line)) {
        const std::vector<std::string> parts = fields(line);
        if (parts.size() == 2 && parts[0] == "request")
            recorded.push_back(parts[1]);
        else if (parts.size() == 4 && parts[0] == "package") {
            // A package folder without the mark counts as incomplete, and one such folder rejects
            // the whole lock.
            if (!isPresent(std::filesystem::path(parts[3]) / CompletePackageMark))
                return std::nullopt;
        } else if (parts.size() == 2 && (parts[0] == "compile" || parts[0] == "runtime")) {
            if (!isPresent(parts[1]))
                return std::nullopt;
            (parts[0] == "compile" ? assets.compile : assets.runtime).push_back(parts[1]);
        } else
            return std::nullopt;
    }
    // Same requests in the same order: A, B does not match B, A. This also catches two request
    // lists whose hashes collide.
    if (recorded != requests)
        return std::nullopt;
    return assets;
}

std::optional<CPackageAssets> ReadPackageLock(const std::string& path, const std::vector<std::string>& requests)
{
    const std::filesystem::path file = path;
    if (!isOwnAndPrivate(file) || !isOwnAndPrivate(file.parent_path()))
        return std::nullopt;
    std::ifstream stream(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    // A file that did not open is not bad() but yields an empty text, which the parser refuses at
    // the format line.
    return stream.bad() ? std::nullopt : ParsePackageLock(text, requests);
}

} // namespace AmbrelTool

/*
 * Builds the text by which a tool and a compile server recognise that they would compile alike,
 * and derives the socket's name from it. ThisBuild stamps the files the build consists of, and
 * ThisServerIdentity adds a digest of the relevant environment. A change in either gives another
 * identity and, with it, normally another socket name, so differing setups do not meet on one
 * socket.
 */
#include "ServerIdentity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

#include <Ambrel/ComponentPath.h>

#include "InstallLayout.h"
#include "ToolError.h"

extern char** environ;

namespace AmbrelTool {
namespace {

// The variables the component, the runtime and the compilers read: a server started with other values
// would compile otherwise, or into another cache.
constexpr std::string_view IdentityVariablePrefixes[] = { "AMBREL_", "DOTNET_", "COMPlus_", "NUGET_", "LC_" };
constexpr std::string_view IdentityVariables[] = { "HOME", "LANG", "LANGUAGE", "TMPDIR", "XDG_CACHE_HOME" };
// Read by the tool alone.
constexpr std::string_view ToolOnlyVariables[] = { "AMBREL_COMPILE_SERVER" };

constexpr const char* ManagedHalfFile = "ambrel/Ambrel.Managed.dll";

// The 64-bit FNV-1a hash: each byte is mixed in before the multiplication, which is meant to wrap
// around. It only shortens text and is no cryptographic digest.
uint64_t fnv1a(std::string_view text)
{
    uint64_t hash = 14695981039346656037ull;
    for (const unsigned char byte : text) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Zero-padded to 16 digits, so 255 ends in "00ff"; the 17th character is the terminator.
std::string hex(uint64_t value)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// Device, inode, size and modification time stand in for the contents, which are not read.
std::string fileStamp(const std::string& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        throw CToolError("cannot examine " + path);
    return path + " " + std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino) + ":"
        + std::to_string(status.st_size) + ":" + std::to_string(status.st_mtim.tv_sec) + "." + std::to_string(status.st_mtim.tv_nsec);
}

bool countsForIdentity(std::string_view name)
{
    // Tested first because AMBREL_COMPILE_SERVER would otherwise match the "AMBREL_" prefix, and
    // merely turning on tracing would change the identity.
    if (std::find(std::begin(ToolOnlyVariables), std::end(ToolOnlyVariables), name) != std::end(ToolOnlyVariables))
        return false;
    return std::find(std::begin(IdentityVariables), std::end(IdentityVariables), name) != std::end(IdentityVariables)
        || std::any_of(std::begin(IdentityVariablePrefixes), std::end(IdentityVariablePrefixes),
            [&](std::string_view prefix) { return name.substr(0, prefix.size()) == prefix; });
}

std::string environmentDigest()
{
    std::vector<std::string> settings;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view setting = *variable;
        if (countsForIdentity(setting.substr(0, setting.find('='))))
            settings.emplace_back(setting);
    }
    // Sorting makes the digest independent of the order in which the environment lists its
    // variables.
    std::sort(settings.begin(), settings.end());
    std::string all;
    for (const std::string& setting : settings)
        all += setting + '\0';
    return hex(fnv1a(all));
}

} // namespace

std::string ThisBuild()
{
    const std::filesystem::path component = Ambrel::ComponentPath().ToUtf8();
    std::error_code error;
    // Once the executable is replaced, the link names the old file "(deleted)", which cannot be examined.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw CToolError("cannot find the ambrel executable: " + error.message());
    std::string text = std::string("ambrel ") + AMBREL_VERSION;
    for (const std::string& file : { executable.string(), component.string(),
             (component.parent_path() / ManagedHalfFile).string(), HostApiAssemblyPath() })
        text += "\n" + fileStamp(file);
    return text;
}

CServerIdentity ThisServerIdentity()
{
    const std::string text = ThisBuild() + "\nenvironment " + environmentDigest();
    // The full text travels with the request for comparison; its hash only names the socket,
    // always 31 characters long.
    return { text, "compile-" + hex(fnv1a(text)) + ".socket" };
}

} // namespace AmbrelTool

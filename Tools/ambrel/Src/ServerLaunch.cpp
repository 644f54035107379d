#include "ServerLaunch.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace AmbrelTool {
namespace {

// Frees what the attributes and file actions hold.
struct CSpawnSettings {
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t files;

    CSpawnSettings()
    {
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_init(&files);
    }
    ~CSpawnSettings()
    {
        posix_spawn_file_actions_destroy(&files);
        posix_spawnattr_destroy(&attributes);
    }
    CSpawnSettings(const CSpawnSettings&) = delete;
    CSpawnSettings& operator=(const CSpawnSettings&) = delete;
};

} // namespace

bool LaunchCompileServer(const std::string& socketPath)
{
    std::error_code error;
    const std::string executable = std::filesystem::read_symlink("/proc/self/exe", error).string();
    if (error)
        return false;
    CSpawnSettings settings;
    // The tool blocks its exit signals for a thread of its own; the server starts with none blocked.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : { SIGTERM, SIGINT, SIGHUP, SIGPIPE })
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&settings.attributes, &none);
    posix_spawnattr_setsigdefault(&settings.attributes, &defaults);
    posix_spawnattr_setflags(&settings.attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // A server that held the tool's standard files would keep whoever reads them waiting until it exits.
    posix_spawn_file_actions_addopen(&settings.files, STDIN_FILENO, "/dev/null", O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&settings.files, STDIN_FILENO, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&settings.files, STDIN_FILENO, STDERR_FILENO);
    const std::string starter = std::to_string(getpid());
    std::vector<char*> arguments = { const_cast<char*>("ambrel"), const_cast<char*>("compile-server"),
        const_cast<char*>(socketPath.c_str()), const_cast<char*>(starter.c_str()), nullptr };
    pid_t server = 0;
    return posix_spawn(&server, executable.c_str(), &settings.files, &settings.attributes, arguments.data(), environ) == 0;
}

} // namespace AmbrelTool

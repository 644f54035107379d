#include "TimeLimit.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "ToolError.h"

namespace AmbrelTool {
namespace {

// How long an interrupted script has to stop before the tool ends without it.
constexpr std::chrono::milliseconds Grace { 1500 };

} // namespace

CTimeLimit::CTimeLimit(Ambrel::IDomain& domain, double seconds, std::string report)
    : report(std::move(report))
{
    if (seconds > 0)
        watcher = std::thread([this, &domain, seconds] { wait(*dynamic_cast<Ambrel::IScriptControl*>(&domain), seconds); });
}

CTimeLimit::~CTimeLimit()
{
    Stop();
    if (watcher.joinable())
        watcher.join();
}

void CTimeLimit::Stop()
{
    {
        const std::lock_guard lock(mutex);
        done = true;
    }
    stopped.notify_one();
}

bool CTimeLimit::Expired() const
{
    const std::lock_guard lock(mutex);
    return expired;
}

void CTimeLimit::wait(Ambrel::IScriptControl& control, double seconds)
{
    std::unique_lock lock(mutex);
    if (stopped.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return done; }))
        return;
    expired = true;
    lock.unlock();
    control.Interrupt();
    lock.lock();
    if (stopped.wait_for(lock, Grace, [this] { return done; }))
        return;
    // Still holding the lock, so that a script that stops now reports nothing more. Its threads may hold
    // anything: nothing of the process is run down, its exit handlers included; the domain's temporary
    // directory goes when the component next starts.
    std::fputs(report.c_str(), stderr);
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(EC_Interrupted);
}

} // namespace AmbrelTool

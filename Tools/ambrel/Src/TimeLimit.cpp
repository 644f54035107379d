/*
 * A watcher thread waits for either the time limit or the destructor, and interrupts the domain if
 * the time comes first. The mutex guards both flags.
 */
#include "TimeLimit.h"

#include <chrono>

namespace AmbrelTool {

CTimeLimit::CTimeLimit(Ambrel::IDomain& domain, double seconds)
{
    if (seconds > 0)
        watcher = std::thread([this, &domain, seconds] { wait(*dynamic_cast<Ambrel::IScriptControl*>(&domain), seconds); });
}

CTimeLimit::~CTimeLimit()
{
    {
        const std::lock_guard lock(mutex);
        done = true;
    }
    stopped.notify_one();
    // The watcher uses this object's members, so it must end before they are destroyed.
    if (watcher.joinable())
        watcher.join();
}

bool CTimeLimit::Expired() const
{
    const std::lock_guard lock(mutex);
    return expired;
}

void CTimeLimit::wait(Ambrel::IScriptControl& control, double seconds)
{
    std::unique_lock lock(mutex);
    // The predicate ignores spurious wake-ups and notices a done that was set before the wait
    // began.
    if (stopped.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return done; }))
        return;
    expired = true;
    // The flag is set before the interrupt, and the lock is released so that Expired need not wait
    // for Interrupt to return.
    lock.unlock();
    control.Interrupt();
}

} // namespace AmbrelTool

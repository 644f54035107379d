// Interrupts the script of a domain when a time runs out.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include <Ambrel/DotNetSupport.h>

namespace AmbrelTool {

// Started with the script, ended with it: when the seconds pass first, the domain is interrupted.
class CTimeLimit {
public:
    // No limit when seconds is 0.
    CTimeLimit(Ambrel::IDomain& domain, double seconds);
    ~CTimeLimit();
    CTimeLimit(const CTimeLimit&) = delete;
    CTimeLimit& operator=(const CTimeLimit&) = delete;

    bool Expired() const;

private:
    void wait(Ambrel::IScriptControl& control, double seconds);

    mutable std::mutex mutex;
    std::condition_variable stopped;
    bool done = false;
    bool expired = false;
    std::thread watcher;
};

} // namespace AmbrelTool

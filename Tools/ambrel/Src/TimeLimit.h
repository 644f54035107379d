// Interrupts the script of a domain when a time runs out, and ends the tool when the script does not stop.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <Ambrel/DotNetSupport.h>

namespace AmbrelTool {

// Started with the script, ended with it: when the seconds pass first, the domain is interrupted. A
// script that has not stopped a grace period later (one blocked in a native call or a host callback,
// which the interrupt cannot end) is abandoned: the report is printed and the process exits with
// EC_Interrupted at once.
class CTimeLimit {
public:
    // No limit when seconds is 0.
    CTimeLimit(Ambrel::IDomain& domain, double seconds, std::string report);
    ~CTimeLimit();
    CTimeLimit(const CTimeLimit&) = delete;
    CTimeLimit& operator=(const CTimeLimit&) = delete;

    // Ends the watch: from now on the time limit neither interrupts nor ends anything.
    void Stop();
    bool Expired() const;

private:
    void wait(Ambrel::IScriptControl& control, double seconds);

    const std::string report;
    mutable std::mutex mutex;
    std::condition_variable stopped;
    bool done = false;
    bool expired = false;
    std::thread watcher;
};

} // namespace AmbrelTool

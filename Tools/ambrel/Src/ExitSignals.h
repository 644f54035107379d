// SIGTERM and SIGINT: a running script's ProcessExit handlers run before the tool ends.
#pragma once

#include <functional>

namespace AmbrelTool {

// Blocks SIGTERM and SIGINT in the calling thread, and so in every thread started after it, and takes
// them on a thread of its own. Call first in main, before any other thread starts. A signal ends the
// process by that signal, as it would have without the tool taking it; while a CExitOnSignal is alive,
// its action runs first, for a grace period at most.
void TakeExitSignals();

// While alive, a SIGTERM or SIGINT calls the action on a thread of its own before the process ends.
class CExitOnSignal {
public:
    explicit CExitOnSignal(std::function<void()> action);
    // Waits for an action a signal has started: the process then ends within the grace period.
    ~CExitOnSignal();
    CExitOnSignal(const CExitOnSignal&) = delete;
    CExitOnSignal& operator=(const CExitOnSignal&) = delete;
};

} // namespace AmbrelTool

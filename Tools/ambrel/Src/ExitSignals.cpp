#include "ExitSignals.h"

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <utility>

namespace AmbrelTool {
namespace {

// How long the ProcessExit handlers have when the tool is signalled.
constexpr std::chrono::seconds Grace { 3 };

struct CExitAction {
    std::mutex mutex;
    std::function<void()> action;
};

CExitAction& exitAction()
{
    static CExitAction instance;
    return instance;
}

sigset_t exitSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    return signals;
}

[[noreturn]] void endBySignal(int signal)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signal);
    std::_Exit(128 + signal);
}

// Runs the action on a thread of its own, and waits for it for the grace period at most.
void runWithinGrace(const std::function<void()>& action)
{
    struct CDone {
        std::mutex mutex;
        std::condition_variable changed;
        bool done = false;
    };
    const auto done = std::make_shared<CDone>();
    std::thread([action, done] {
        action();
        const std::lock_guard lock(done->mutex);
        done->done = true;
        done->changed.notify_one();
    }).detach();
    std::unique_lock lock(done->mutex);
    done->changed.wait_for(lock, Grace, [&] { return done->done; });
}

void watch(sigset_t signals)
{
    int signal = 0;
    while (sigwait(&signals, &signal) != 0) {
    }
    // Held to the end: no action is set or cleared any more, and a second signal waits here.
    std::unique_lock lock(exitAction().mutex);
    if (exitAction().action)
        runWithinGrace(exitAction().action);
    endBySignal(signal);
}

} // namespace

void TakeExitSignals()
{
    const sigset_t signals = exitSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread(watch, signals).detach();
}

CExitOnSignal::CExitOnSignal(std::function<void()> action)
{
    const std::lock_guard lock(exitAction().mutex);
    exitAction().action = std::move(action);
}

CExitOnSignal::~CExitOnSignal()
{
    const std::lock_guard lock(exitAction().mutex);
    exitAction().action = nullptr;
}

} // namespace AmbrelTool

/*
 * Deletes directories one at a time on a single detached thread, which is started when a directory
 * is first queued. Callers and the thread share one state under one mutex, and one condition
 * variable announces both new work and finished work. Waiting compares two running counts instead
 * of looking for particular paths.
 */
#include "Domains/BackgroundDeletes.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <Kovra/Exception.h>
#include <Kovra/TempFile.h>

namespace Ambrel {
namespace {

// Never destroyed: the worker may still run while the process's statics go.
struct TDeletes {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Kovra::CUnicodeString> pending;
    // Paths leave in the order they came, so done >= N means that the first N queued have been
    // dealt with.
    unsigned long long queued = 0;
    unsigned long long done = 0;
    bool workerStarted = false;
};

TDeletes& deletes()
{
    static TDeletes* state = new TDeletes();
    return *state;
}

void work()
{
    TDeletes& state = deletes();
    std::unique_lock guard(state.lock);
    while (true) {
        state.changed.wait(guard, [&] { return !state.pending.empty(); });
        const Kovra::CUnicodeString path = state.pending.front();
        state.pending.pop_front();
        // The lock is open during the deletion, so callers can queue more paths while the disk
        // works.
        guard.unlock();
        try {
            Kovra::TempFile::DeleteDir(path);
        } catch (Kovra::CException* failure) {
            // Left to the end of the process or to the next process's sweep of abandoned directories.
            failure->Delete();
        }
        guard.lock();
        // A failed deletion counts too; otherwise a waiter would sit out its whole timeout for it.
        ++state.done;
        state.changed.notify_all();
    }
}

} // namespace

void DeleteDirInBackground(const Kovra::CUnicodeString& path)
{
    TDeletes& state = deletes();
    const std::lock_guard guard(state.lock);
    if (!state.workerStarted) {
        try {
            std::thread(work).detach();
        } catch (const std::system_error&) {
            // Without a thread the directory is deleted here, uncounted, and workerStarted stays
            // false so that the next call tries again.
            Kovra::TempFile::DeleteDir(path);
            return;
        }
        state.workerStarted = true;
    }
    state.pending.push_back(path);
    ++state.queued;
    state.changed.notify_all();
}

bool WaitForBackgroundDeletes(std::chrono::milliseconds longest)
{
    TDeletes& state = deletes();
    std::unique_lock guard(state.lock);
    // Fixed at the start: with 5 queued and 3 done the wait ends after two more, even if a sixth
    // arrives meanwhile.
    const unsigned long long target = state.queued;
    return state.changed.wait_for(guard, longest, [&] { return state.done >= target; });
}

} // namespace Ambrel

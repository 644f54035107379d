// Directories removed off the caller's thread, so that releasing a domain does not wait for the disk.
#pragma once

#include <chrono>

#include <Kovra/UnicodeString.h>

namespace Ambrel {

// Queues a directory made by Kovra::TempFile::NewOwnedDir for removal on a background thread, in the
// order queued. What is still queued when the process ends goes with the process's owned directories.
void DeleteDirInBackground(const Kovra::CUnicodeString& path);

// Waits, at most `longest`, until the directories queued before the call are removed; false on timeout.
bool WaitForBackgroundDeletes(std::chrono::milliseconds longest);

} // namespace Ambrel

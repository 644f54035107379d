/*
 * Reports a fixed version number and keeps one shared language code, 0 until set, which threads
 * may read and set concurrently.
 */
#include <Kovra/Module.h>

#include <atomic>

namespace Kovra {

namespace {

std::atomic<int> currentLanguageCode { 0 };

} // namespace

int GetKovraVersion()
{
    return 1108;
}

int GetCurrentLanguageCode()
{
    return currentLanguageCode.load();
}

void SetCurrentLanguageCode(int code)
{
    currentLanguageCode.store(code);
}

} // namespace Kovra

// Registers itself and counts its init and deinit calls. When KOVRA_TEST_DEINIT_MARKER names
// a file, deinit also appends a line to it (for checking deinit at process exit).
#include "TestModuleApi.h"

#include <Kovra/Module.h>

#include <cstdio>
#include <cstdlib>

extern "C" {
TEST_MODULE_EXPORT int recordingModuleInitCount = 0;
TEST_MODULE_EXPORT int recordingModuleDeinitCount = 0;
}

namespace {

void init()
{
    recordingModuleInitCount++;
}

void deinit()
{
    recordingModuleDeinitCount++;
    if (const char* marker = std::getenv("KOVRA_TEST_DEINIT_MARKER")) {
        if (FILE* file = std::fopen(marker, "a")) {
            std::fputs("deinit\n", file);
            std::fclose(file);
        }
    }
}

struct CRegistration {
    CRegistration() { Kovra::RegisterModule(Kovra::GetModuleHandleOf(&recordingModuleInitCount), init, deinit); }
    ~CRegistration() { Kovra::UnregisterModule(Kovra::GetModuleHandleOf(&recordingModuleInitCount)); }
} registration;

} // namespace

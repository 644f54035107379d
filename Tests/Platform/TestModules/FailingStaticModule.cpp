// Reports an internal error during its static initialisation.
#include "TestModuleApi.h"

#include <Kovra/InternalError.h>
#include <Kovra/Module.h>

extern "C" {
TEST_MODULE_EXPORT int failingStaticModuleInitCount = 0;
}

namespace {

void init()
{
    failingStaticModuleInitCount++;
}

struct CRegistration {
    CRegistration()
    {
        Kovra::RegisterModule(Kovra::GetModuleHandleOf(&failingStaticModuleInitCount), init, nullptr);
        KOVRA_INTERNAL_ERROR();
    }
} registration;

} // namespace

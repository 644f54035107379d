// Its init throws a new CException each time and exports the last one thrown.
#include "TestModuleApi.h"

#include <Kovra/Exception.h>
#include <Kovra/Module.h>

extern "C" {
TEST_MODULE_EXPORT const Kovra::CException* throwingModuleLastException = nullptr;
TEST_MODULE_EXPORT int throwingModuleInitCount = 0;
}

namespace {

void init()
{
    throwingModuleInitCount++;
    Kovra::CException* exception = new Kovra::CException(u"The module refuses to start.");
    throwingModuleLastException = exception;
    throw exception;
}

struct CRegistration {
    CRegistration() { Kovra::RegisterModule(Kovra::GetModuleHandleOf(&throwingModuleInitCount), init, nullptr); }
} registration;

} // namespace

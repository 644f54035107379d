#include "StaticPart.h"

#include <Kovra/Module.h>

namespace Kovra {

namespace {

// Static constructors run on the thread that loads the module, so the state is per thread.
thread_local bool staticPartOpen = false;
thread_local bool staticPartFailed = false;

} // namespace

void BeginStaticPart()
{
    staticPartOpen = true;
    staticPartFailed = false;
}

void EndStaticPart()
{
    staticPartOpen = false;
}

bool HasStaticPartError()
{
    return staticPartFailed;
}

void MarkStaticPartFailed()
{
    if (staticPartOpen) {
        staticPartFailed = true;
    }
}

} // namespace Kovra

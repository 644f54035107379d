// Stopping the script code and the compiles of a domain.
#include "Domains/Domain.h"
#include "Runtime/DotNetRuntime.h"
#include "Runtime/ManagedConversion.h"

namespace Ambrel {

void CDomain::Interrupt() noexcept
{
    try {
        CallManaged(ManagedApi().domainInterrupt, appDomain.Id());
    } catch (Kovra::CException* failure) {
        // The domain has gone: nothing runs in it any more.
        failure->Delete();
    } catch (...) {
    }
}

} // namespace Ambrel

#include "HostingExamples.h"

#include <future>

namespace HostingExamples {

// Runs Main.Execute on a thread of its own and interrupts the script when it takes longer than the
// limit. Returns false for an interrupted script; rethrows any other failure.
bool ExecuteWithin(IAssembly& assembly, const CArray<CComVariant>& arguments, std::chrono::milliseconds limit)
{
    std::future<void> run = std::async(std::launch::async, [&] { assembly.Execute(arguments); });
    if (run.wait_for(limit) == std::future_status::ready) {
        run.get();
        return true;
    }
    dynamic_cast<IScriptControl*>(assembly.ParentDomain())->Interrupt();
    try {
        run.get();
        return true;
    } catch (CDotNetException* failure) {
        const bool interrupted = failure->PlainMessage() == u"The script was interrupted.";
        if (!interrupted)
            throw;
        failure->Delete();
        return false;
    }
}

} // namespace HostingExamples

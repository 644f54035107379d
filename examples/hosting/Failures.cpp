#include "HostingExamples.h"

namespace HostingExamples {

// Exceptions are thrown by pointer; whoever catches one and does not rethrow it frees it.
std::string IdentityOrError(IDotNetSupport& service, const CUnicodeString& path)
{
    try {
        return service.GetAssemblyInfo(path)->FullName().ToUtf8();
    } catch (CDotNetException* failure) {
        // A failure of the .NET runtime: MessageText() is the exception's full text with its stack
        // trace, PlainMessage() its message alone.
        const std::string message = failure->PlainMessage().ToUtf8();
        failure->Delete();
        return "not an assembly: " + message;
    } catch (Kovra::CException* failure) {
        // Any other in-house exception, such as one the host's own resolver threw.
        const std::string message = failure->MessageText().ToUtf8();
        failure->Delete();
        return "failed: " + message;
    }
}

} // namespace HostingExamples

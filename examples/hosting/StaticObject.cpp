#include "HostingExamples.h"

namespace HostingExamples {

// Calls the public static Initialize(object) of the script's class `className` (its simple name,
// in any namespace) with the host's object; false when the script has no such class.
bool InitializeStaticObject(IAssembly& assembly, const CUnicodeString& className, IDispatch* host)
{
    return assembly.InitializeStaticObject(className, host);
}

} // namespace HostingExamples

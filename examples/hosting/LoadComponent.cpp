#include "HostingExamples.h"

#include <dlfcn.h>

// Exported by libambrel. Compile the code that takes its address with -fPIC: in an executable
// built with -fPIE the variable would be copied into the executable, and its address would name
// the executable instead of the library.
extern "C" int __KovraUsed;

namespace HostingExamples {

// The file the dynamic loader mapped for libambrel: the same code works in a build tree and
// in an installed tree.
CUnicodeString ComponentLibraryPath()
{
    Dl_info info {};
    if (dladdr(&__KovraUsed, &info) == 0 || info.dli_fname == nullptr)
        throw new Kovra::CException(u"libambrel is not loaded");
    return CUnicodeString::FromUtf8(info.dli_fname);
}

CPtr<IDotNetSupport> LoadDotNetSupport()
{
    // Registers the module with Kovra, which starts the .NET runtime in this process.
    Kovra::LoadModule(ComponentLibraryPath());
    const CPtr<IObject> object = Kovra::CreateObject(DotNetSupportClassName);
    auto* service = dynamic_cast<IDotNetSupport*>(object.Ptr());
    if (service == nullptr)
        throw new Kovra::CException(u"the component offers no IDotNetSupport");
    return CPtr<IDotNetSupport>(service);
}

} // namespace HostingExamples

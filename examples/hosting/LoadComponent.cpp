#include "HostingExamples.h"

namespace HostingExamples {

CPtr<IDotNetSupport> LoadDotNetSupport()
{
    // Ambrel::ComponentPath() is the file the dynamic loader mapped for libambrel, so the same code
    // works in a build tree, an installed tree and a moved one. Loading registers the module with
    // Kovra, which starts the .NET runtime in this process.
    Kovra::LoadModule(ComponentPath());
    const CPtr<IObject> object = Kovra::CreateObject(DotNetSupportClassName);
    auto* service = dynamic_cast<IDotNetSupport*>(object.Ptr());
    if (service == nullptr)
        throw new Kovra::CException(u"the component offers no IDotNetSupport");
    return CPtr<IDotNetSupport>(service);
}

} // namespace HostingExamples

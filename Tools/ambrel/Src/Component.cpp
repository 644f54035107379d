#include "Component.h"

#include "InstallLayout.h"
#include "ToolError.h"
#include "Text.h"

namespace AmbrelTool {

using namespace Ambrel;

CComponent::CComponent()
{
    Kovra::LoadModule(Utf16(ComponentLibraryPath()));
    const CPtr<IObject> object = Kovra::CreateObject(DotNetSupportClassName);
    service = dynamic_cast<IDotNetSupport*>(object.Ptr());
    if (!service)
        throw CToolError("the component library offers no scripting service");
}

} // namespace AmbrelTool

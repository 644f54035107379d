#include "Component.h"

#include "ToolError.h"

namespace AmbrelTool {

using namespace Ambrel;

CComponent::CComponent()
{
    Kovra::LoadModule(ComponentPath());
    const CPtr<IObject> object = Kovra::CreateObject(DotNetSupportClassName);
    service = dynamic_cast<IDotNetSupport*>(object.Ptr());
    if (!service)
        throw CToolError("the component library offers no scripting service");
}

} // namespace AmbrelTool

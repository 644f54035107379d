#include "Component.h"

#include <cstdlib>

#include "ToolError.h"

namespace AmbrelTool {

using namespace Ambrel;

CComponent::CComponent()
{
    // A command compiles at most once, right away: a background compile at start would only compete
    // with it, so the component's warm-up prepares the cache lookup alone unless the user says otherwise.
    setenv("AMBREL_WARM_UP", "lookup", 0);
    Kovra::LoadModule(ComponentPath());
    const CPtr<IObject> object = Kovra::CreateObject(DotNetSupportClassName);
    service = dynamic_cast<IDotNetSupport*>(object.Ptr());
    if (!service)
        throw CToolError("the component library offers no scripting service");
}

} // namespace AmbrelTool

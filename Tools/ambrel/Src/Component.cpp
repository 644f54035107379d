#include "Component.h"

#include <cstdlib>

#include "ToolError.h"

namespace AmbrelTool {

using namespace Ambrel;

namespace {

constexpr int NoLanguageCode = -1;

} // namespace

CComponent::CComponent()
{
    // A command compiles at most once, right away, and mostly what the cache answers: the component's
    // warm-up then prepares the lookup at start and warms the compiler only for a compile the cache
    // does not answer, unless the environment says otherwise.
    setenv("AMBREL_WARM_UP", "miss", 0);
    // A code the component maps to no culture: scripts get the culture the runtime takes from
    // LC_ALL, LC_MESSAGES and LANG, as under the dotnet command (C and POSIX give the invariant one).
    Kovra::SetCurrentLanguageCode(NoLanguageCode);
    Kovra::LoadModule(ComponentPath());
    const CPtr<IObject> object = Kovra::CreateObject(DotNetSupportClassName);
    service = dynamic_cast<IDotNetSupport*>(object.Ptr());
    if (!service)
        throw CToolError("the component library offers no scripting service");
}

} // namespace AmbrelTool

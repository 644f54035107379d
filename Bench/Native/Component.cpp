/*
 * Holds the one service reference of the process, created on demand and shared by the callers of
 * Service(), and converts text between UTF-8 and the component's strings. A load that throws
 * stores nothing, so the next call tries again. After ReleaseService(), references obtained
 * earlier must not be used.
 */
#include "Component.h"

#include <stdexcept>

namespace AmbrelBench {
namespace {

CPtr<IDotNetSupport>& service()
{
    static CPtr<IDotNetSupport> instance;
    return instance;
}

CPtr<IDotNetSupport> loadComponent()
{
    Kovra::LoadModule(U(AMBREL_LIBRARY_PATH));
    CPtr<IObject> object = Kovra::CreateObject(DotNetSupportClassName);
    CPtr<IDotNetSupport> loaded(dynamic_cast<IDotNetSupport*>(object.Ptr()));
    if (!loaded)
        throw std::runtime_error("The component offers no IDotNetSupport.");
    return loaded;
}

} // namespace

IDotNetSupport& Service()
{
    if (!service())
        service() = loadComponent();
    return *service();
}

void ReleaseService()
{
    service().Release();
}

CUnicodeString U(const std::string& text)
{
    return CUnicodeString::FromUtf8(text);
}

std::string Utf8(const CUnicodeString& text)
{
    return text.ToUtf8();
}

} // namespace AmbrelBench

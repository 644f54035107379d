/*
 * Finds where the component library was loaded from by asking dladdr which loaded file holds this
 * function's own address, and throws if it cannot tell.
 */
#include <Ambrel/ComponentPath.h>

#include <dlfcn.h>

#include <Kovra/Exception.h>

namespace Ambrel {

Kovra::CUnicodeString ComponentPath()
{
    Dl_info info {};
    if (dladdr(reinterpret_cast<const void*>(&ComponentPath), &info) == 0 || info.dli_fname == nullptr)
        throw new Kovra::CException(u"Cannot determine where the component library is loaded from.");
    return Kovra::CUnicodeString::FromUtf8(info.dli_fname);
}

} // namespace Ambrel

/*
 * Finds the base address of the loaded file containing an address, or null if none does.
 */
#include <Kovra/Module.h>

#include <dlfcn.h>

namespace Kovra {

TModuleHandle GetModuleHandleOf(const void* addressInModule)
{
    Dl_info info {};
    if (addressInModule == nullptr || dladdr(addressInModule, &info) == 0) {
        return nullptr;
    }
    return info.dli_fbase;
}

} // namespace Kovra

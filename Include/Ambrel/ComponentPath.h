// Where the component library lies, for the host's Kovra::LoadModule.
#pragma once

#include <Kovra/UnicodeString.h>

namespace Ambrel {

// The file of the component library this program is linked with, as the loader mapped it. Being
// a call into the library, it links the host to it in any build (-fPIE executables included) and
// keeps no path of the build machine in the host.
__attribute__((visibility("default"))) Kovra::CUnicodeString ComponentPath();

} // namespace Ambrel

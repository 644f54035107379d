// The native functions the managed half calls back.
#pragma once

#include "Bridge/Bridge.h"

namespace Ambrel {

const AmbrelNativeApi& NativeCallbacks();

} // namespace Ambrel

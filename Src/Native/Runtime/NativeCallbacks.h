// The native functions the managed half calls back.
#pragma once

#include "Runtime/Bridge.h"

namespace Ambrel {

const AmbrelNativeApi& NativeCallbacks();

} // namespace Ambrel

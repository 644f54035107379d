#pragma once

#include <Kovra/Array.h>
#include <Kovra/Export.h>
#include <Kovra/UnicodeString.h>

namespace Kovra {

using TModuleHandle = void*;
using TModuleFunction = void (*)();

// Called by a module's static constructors: `init` runs when the host loads it, `deinit` on unload
// or at process exit. Either may be null.
KOVRA_API void RegisterModule(TModuleHandle module, TModuleFunction init, TModuleFunction deinit);
KOVRA_API void UnregisterModule(TModuleHandle module);

// A "static part" brackets a module's static initialisation on the calling thread; internal errors
// reported on that thread while it is open mark it as failed. BeginStaticPart resets the mark.
// LoadModule opens one around its dlopen.
KOVRA_API void BeginStaticPart();
KOVRA_API void EndStaticPart();
KOVRA_API bool HasStaticPartError();

// Resource modules stay mapped for the life of the process (removing one only drops it from the list).
// A handle that is not a loaded file's base reports an internal error.
KOVRA_API void AddNotUnloadingResourceModule(TModuleHandle module);
KOVRA_API void RemoveResourceModule(TModuleHandle module);
// The resource modules in the order they were added.
KOVRA_API CArray<TModuleHandle> GetResourceModules();

// The library version: 1108.
KOVRA_API int GetKovraVersion();
// The user interface language; 0 (the default) means neutral.
KOVRA_API int GetCurrentLanguageCode();
KOVRA_API void SetCurrentLanguageCode(int code);

// The handle (base address) of the loaded object containing `addressInModule`; null when none does.
KOVRA_API TModuleHandle GetModuleHandleOf(const void* addressInModule);

// Loads a module (dlopen with RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE) and runs the `init` of every
// module it registered that is not initialised yet. Returns the handle of the loaded file.
// Throws a CException when the file cannot be loaded or its static part failed;
// a CException* thrown by `init` reaches the caller unchanged (a later load retries init).
KOVRA_API TModuleHandle LoadModule(const CUnicodeString& path);
// Runs `deinit` once if `init` had run (a later LoadModule runs init again); the module stays mapped.
// A CException* thrown by `deinit` reaches the caller. Unknown handles are ignored.
KOVRA_API void UnloadModule(TModuleHandle module);

} // namespace Kovra

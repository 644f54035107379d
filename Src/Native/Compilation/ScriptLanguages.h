// The languages the compile pipeline knows: the host contract's three, and any a build of the component adds.
#pragma once

#include <Ambrel/DotNetSupport.h>

namespace Ambrel {

bool IsScriptLanguage(TDotNetLanguage language);

// Adds the managed language class typeName (deriving from the pipeline's ScriptLanguage) of the assembly at
// assemblyPath under the value language, which no language may have yet; throws what the managed half threw.
void AddScriptLanguage(const CUnicodeString& assemblyPath, const CUnicodeString& typeName, int language);

} // namespace Ambrel

/*
 * Forwards questions about script languages to the managed half, which keeps the list of them.
 */
#include "Compilation/ScriptLanguages.h"

#include "Runtime/DotNetRuntime.h"
#include "Runtime/ManagedConversion.h"

namespace Ambrel {

bool IsScriptLanguage(TDotNetLanguage language)
{
    int32_t known = 0;
    // Asked afresh on each call, with no cached answer, so a language added in the meantime is
    // recognised.
    CallManaged(ManagedApi().isScriptLanguage, static_cast<int32_t>(language), &known);
    return known != 0;
}

void AddScriptLanguage(const CUnicodeString& assemblyPath, const CUnicodeString& typeName, int language)
{
    CallManaged(ManagedApi().addScriptLanguage, assemblyPath.Ptr(), assemblyPath.Length(), typeName.Ptr(), typeName.Length(),
        static_cast<int32_t>(language));
}

} // namespace Ambrel

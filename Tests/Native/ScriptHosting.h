// Runs a script of any language with one host object, as the automation tests need it.
#pragma once

#include <Automation/Automation.h>

#include "TestEnvironment.h"

namespace AmbrelTests {

struct CScriptSource {
    TDotNetLanguage language;
    // A procedure's body with the parameter `host` (late bound), or a whole source whose Main.Execute takes it.
    const char* text;
    bool isWholeSource = false;
    // The procedure's `host` declared VT_DISPATCH without a type name.
    bool hostWithoutTypeName = false;
};

// Compiles and loads the script in `domain`; "" and the assembly, or the diagnostics.
std::string LoadScript(IDomain& domain, const CScriptSource& source, CPtr<IAssembly>& assembly);

// Compiles, loads and runs it with `host`: what it threw, or "no exception".
std::string RunScript(IDomain& domain, const CScriptSource& source, IDispatch* host);

} // namespace AmbrelTests

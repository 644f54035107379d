// The script languages by their short names and file extensions.
#pragma once

#include <string>
#include <vector>

#include <Ambrel/DotNetSupport.h>

namespace AmbrelTool {

// "cs", "vb" or "js"; anything else is a usage error.
Ambrel::TDotNetLanguage LanguageByName(const std::string& name);

// By the extension .cs, .vb or .js (any letter case); any other is a usage error.
Ambrel::TDotNetLanguage LanguageOfFile(const std::string& path);

// The namespaces a procedure in that language imports unless --no-default-imports.
const std::vector<std::string>& DefaultImports(Ambrel::TDotNetLanguage language);

} // namespace AmbrelTool

/*
 * Maps short language names and file extensions to the component's language values, and languages
 * to their default imports, all from one table. LanguageByName and LanguageOfFile share
 * findLanguage and differ in what they pass it and in the usage error they throw when it finds
 * nothing.
 */
#include "ScriptLanguage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

#include "Text.h"
#include "ToolError.h"

namespace AmbrelTool {
namespace {

struct CLanguageName {
    const char* name;
    Ambrel::TDotNetLanguage language;
    // What a procedure imports unless --no-default-imports.
    std::vector<std::string> defaultImports;
};

const std::array<CLanguageName, 3> Languages = { {
    { "cs", Ambrel::DNL_CSharp, { "System", "System.Collections.Generic", "System.IO", "System.Linq", "System.Text" } },
    { "vb", Ambrel::DNL_VisualBasic, { "System", "System.Collections.Generic", "System.Linq", "Microsoft.VisualBasic" } },
    { "js", Ambrel::DNL_JScript, { "System" } },
} };

// Only the given name is lowered, so names in the table must be lower case. Returns null when
// there is no match.
const CLanguageName* findLanguage(const std::string& given)
{
    const std::string name = LowerCase(given);
    const auto found = std::find_if(Languages.begin(), Languages.end(), [&](const CLanguageName& item) { return name == item.name; });
    return found == Languages.end() ? nullptr : &*found;
}

} // namespace

const std::vector<std::string>& DefaultImports(Ambrel::TDotNetLanguage language)
{
    const auto found = std::find_if(
        Languages.begin(), Languages.end(), [&](const CLanguageName& item) { return item.language == language; });
    // Static because the function returns a reference, which must outlive the call.
    static const std::vector<std::string> none;
    return found == Languages.end() ? none : found->defaultImports;
}

Ambrel::TDotNetLanguage LanguageByName(const std::string& name)
{
    const CLanguageName* language = findLanguage(name);
    if (language == nullptr)
        throw UsageError("unknown language '" + name + "': use cs, vb or js");
    return language->language;
}

Ambrel::TDotNetLanguage LanguageOfFile(const std::string& path)
{
    const std::string extension = std::filesystem::path(path).extension().string();
    // The extension carries its dot: "a.CS" gives ".CS", then "CS", which matches "cs". The
    // emptiness test comes first because substr(1) throws on an empty string.
    const CLanguageName* language = extension.empty() ? nullptr : findLanguage(extension.substr(1));
    if (language == nullptr)
        throw UsageError("cannot tell the language of '" + path + "' from its extension: name it .cs, .vb or .js, or give --lang");
    return language->language;
}

} // namespace AmbrelTool

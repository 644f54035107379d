#include "ScriptLanguage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

#include "ToolError.h"

namespace AmbrelTool {
namespace {

struct CLanguageName {
    const char* name;
    Ambrel::TDotNetLanguage language;
};

constexpr std::array<CLanguageName, 3> Languages = { {
    { "cs", Ambrel::DNL_CSharp },
    { "vb", Ambrel::DNL_VisualBasic },
    { "js", Ambrel::DNL_JScript },
} };

const CLanguageName* findLanguage(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    const auto found = std::find_if(Languages.begin(), Languages.end(), [&](const CLanguageName& item) { return name == item.name; });
    return found == Languages.end() ? nullptr : &*found;
}

} // namespace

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
    const CLanguageName* language = extension.empty() ? nullptr : findLanguage(extension.substr(1));
    if (language == nullptr)
        throw UsageError("cannot tell the language of '" + path + "' from its extension: name it .cs, .vb or .js, or give --lang");
    return language->language;
}

} // namespace AmbrelTool

#include "ScriptDirectives.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "Text.h"

namespace AmbrelTool {
namespace {

using namespace Ambrel;

std::string trimmed(const std::string& text)
{
    const size_t start = text.find_first_not_of(" \t\r");
    return start == std::string::npos ? std::string() : text.substr(start, text.find_last_not_of(" \t\r") - start + 1);
}

// Empty when the directive is taken; otherwise why not.
std::string takeDirective(const std::string& directive, CCommandLine& line)
{
    const size_t space = directive.find_first_of(" \t");
    const std::string kind = directive.substr(0, space);
    const std::string value = space == std::string::npos ? std::string() : trimmed(directive.substr(space));
    if (kind == "package")
        return "'#:package " + value + "': ambrel does not restore packages; reference the package's assembly with -r PATH";
    if (kind != "property")
        return "'#:" + kind + "' has no meaning to ambrel; it reads '#:property Optimize=true|false' only";
    const size_t equals = value.find('=');
    const std::string name = trimmed(value.substr(0, equals));
    const std::string setting = equals == std::string::npos ? std::string() : LowerCase(trimmed(value.substr(equals + 1)));
    if (name != "Optimize")
        return "'#:property " + name + "' is not a property ambrel reads; it reads '#:property Optimize=true|false' only";
    if (setting != "true" && setting != "false")
        return "'#:property Optimize' takes true or false, not '" + setting + "'";
    line.optimize = setting == "true";
    return "";
}

} // namespace

bool TakeDirectives(CCommandLine& line, CScript& script, std::FILE* diagnostics)
{
    if (script.language != DNL_CSharp)
        return true;
    std::string text = script.text.ToUtf8();
    bool taken = true;
    bool changed = false;
    int number = 1;
    for (size_t start = 0; start < text.size(); ++number) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string content = text.substr(start, end - start);
        const size_t first = content.find_first_not_of(" \t\r");
        if (first != std::string::npos && content.compare(first, 2, "#:") == 0) {
            const std::string message = takeDirective(trimmed(content.substr(first + 2)), line);
            if (!message.empty()) {
                std::fprintf(diagnostics, "%s(%d,%zu): error: %s\n", script.path.c_str(), number, first + 1, message.c_str());
                taken = false;
            }
            const size_t lineEnd = content.find('\r');
            text.erase(start, lineEnd == std::string::npos ? content.size() : lineEnd);
            changed = true;
            start = std::min(text.find('\n', start), text.size()) + 1;
            continue;
        }
        if (first != std::string::npos && content.compare(first, 2, "//") != 0)
            break;
        start = end + 1;
    }
    if (changed)
        script.text = Utf16(text);
    return taken;
}

} // namespace AmbrelTool

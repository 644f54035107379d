/*
 * Applies the directive lines that open a script to the command line's settings, then blanks them
 * in the script's text. TakeDirectives walks the text line by line and hands the body of each
 * directive found before code to takeDirective, which stores a package itself or leaves a property
 * to takeProperty and its value checkers. These helpers answer with a text: empty means taken,
 * anything else is the message TakeDirectives prints with its place. A refused directive does not
 * end the walk, so one run reports every bad line.
 */
#include "ScriptDirectives.h"

#include <algorithm>
#include <array>
#include <string>

#include "Text.h"

namespace AmbrelTool {
namespace {

using namespace Ambrel;

constexpr const char* PropertiesRead = "LangVersion, Nullable, AllowUnsafeBlocks and Optimize";

struct CDirectiveSyntax {
    // What opens a directive line, and a comment line.
    const char* directive;
    const char* comment;
};

// An unlisted language gets the C# forms. The VB and JScript directives begin with their own
// comment mark, so TakeDirectives has to test for a directive before it tests for a comment.
CDirectiveSyntax syntaxOf(TDotNetLanguage language)
{
    switch (language) {
    case DNL_VisualBasic:
        return { "'#:", "'" };
    case DNL_JScript:
        return { "//#:", "//" };
    default:
        return { "#:", "//" };
    }
}

// The carriage return counts as a blank because TakeDirectives splits at the line feed alone and
// leaves it at the line's end.
std::string trimmed(const std::string& text)
{
    const size_t start = text.find_first_not_of(" \t\r");
    return start == std::string::npos ? std::string() : text.substr(start, text.find_last_not_of(" \t\r") - start + 1);
}

// Letter case is ignored, so "True" is accepted; a refused value leaves the target as it was.
std::string booleanProperty(const std::string& name, const std::string& value, bool& target)
{
    const std::string setting = LowerCase(value);
    if (setting != "true" && setting != "false")
        return "'#:property " + name + "' takes true or false, not '" + value + "'";
    target = setting == "true";
    return "";
}

std::string nullableProperty(const std::string& value, std::string& target)
{
    const std::string setting = LowerCase(value);
    if (setting != "enable" && setting != "disable" && setting != "warnings" && setting != "annotations")
        return "'#:property Nullable' takes enable, disable, warnings or annotations, not '" + value + "'";
    target = setting;
    return "";
}

// Only the form is checked: an empty value or one with a blank inside, such as "12 beta", is
// refused, and other text is stored as it stands.
std::string languageVersionProperty(const std::string& value, std::string& target)
{
    if (value.empty() || value.find_first_of(" \t") != std::string::npos)
        return "'#:property LangVersion' takes a version (12, latest, preview...), not '" + value + "'";
    target = value;
    return "";
}

// Splits at the first equals sign and trims both halves, so "LangVersion = 12" gives "LangVersion"
// and "12". Property names must match in letter case, unlike the true and false values, and a
// repeated property overwrites the earlier one.
std::string takeProperty(const std::string& assignment, TDotNetLanguage language, CCommandLine& line)
{
    const size_t equals = assignment.find('=');
    if (assignment.empty())
        return "'#:property' names no property: write '#:property Name=Value'";
    if (equals == std::string::npos)
        return "'#:property " + assignment + "' gives no value: write '#:property Name=Value'";
    const std::string name = trimmed(assignment.substr(0, equals));
    const std::string value = trimmed(assignment.substr(equals + 1));
    if (name == "Optimize")
        return booleanProperty(name, value, line.optimize);
    if (name == "LangVersion")
        return language == DNL_JScript ? "'#:property LangVersion' applies to C# and VB, not to JScript"
                                       : languageVersionProperty(value, line.languageVersion);
    if (name == "Nullable" || name == "AllowUnsafeBlocks") {
        if (language != DNL_CSharp)
            return "'#:property " + name + "' applies to C# only";
        return name == "Nullable" ? nullableProperty(value, line.nullable) : booleanProperty(name, value, line.allowUnsafe);
    }
    return "'#:property " + name + "' is not a property ambrel reads; it reads " + PropertiesRead;
}

// Empty when the directive is taken; otherwise why not.
std::string takeDirective(const std::string& directive, int number, size_t column, TDotNetLanguage language, CCommandLine& line)
{
    const size_t space = directive.find_first_of(" \t");
    // Without a blank, `space` is npos and the whole directive becomes the kind, with an empty
    // value.
    const std::string kind = directive.substr(0, space);
    const std::string value = space == std::string::npos ? std::string() : trimmed(directive.substr(space));
    if (kind == "package") {
        if (value.empty())
            return "'#:package' names no package: write '#:package Name@Version'";
        line.packages.push_back({ value, number, static_cast<int>(column) });
        return "";
    }
    if (kind == "property")
        return takeProperty(value, language, line);
    return "'#:" + kind + "' has no meaning to ambrel; it reads '#:package Name@Version' and '#:property Name=Value'";
}

} // namespace

bool TakeDirectives(CCommandLine& line, CScript& script, std::FILE* diagnostics)
{
    const CDirectiveSyntax syntax = syntaxOf(script.language);
    const std::string directive = syntax.directive;
    std::string text = script.text.ToUtf8();
    bool taken = true;
    bool changed = false;
    bool afterCode = false;
    int number = 1;
    for (size_t start = 0; start < text.size(); ++number) {
        // The last line may lack a line feed; the text's size then serves as its end.
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string content = text.substr(start, end - start);
        const size_t first = content.find_first_not_of(" \t\r");
        if (first != std::string::npos && content.compare(first, directive.size(), directive) == 0) {
            const std::string body = trimmed(content.substr(first + directive.size()));
            const std::string message = afterCode
                ? "'" + directive + body + "' comes after code: directives come first, before any code"
                : takeDirective(body, number, first + 1, script.language, line);
            if (!message.empty()) {
                std::fprintf(diagnostics, "%s(%d,%zu): error: %s\n", script.path.c_str(), number, first + 1, message.c_str());
                taken = false;
            }
            if (!afterCode) {
                const size_t lineEnd = content.find('\r');
                // Stops before the carriage return, so the line end survives and later lines keep
                // their numbers: "#:package A@1" loses its 13 characters, its CR LF moves to
                // offsets 0 and 1, and the next line starts at 2. Refused directives are erased as
                // well.
                text.erase(start, lineEnd == std::string::npos ? content.size() : lineEnd);
                changed = true;
                // The erase has shifted the text, so `end` no longer holds and the line feed is
                // searched for again.
                start = std::min(text.find('\n', start), text.size()) + 1;
                continue;
            }
        } else if (first != std::string::npos && content.compare(first, std::string(syntax.comment).size(), syntax.comment) != 0) {
            // Only the line comment mark is passed over, so a line opening a block comment already
            // counts as code.
            afterCode = true;
        }
        start = end + 1;
    }
    if (changed)
        script.text = Utf16(text);
    return taken;
}

} // namespace AmbrelTool

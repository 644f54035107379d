#include "ScriptFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "ScriptLanguage.h"
#include "ToolError.h"
#include "Text.h"

namespace AmbrelTool {
namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

CToolError readError(const std::string& path, const std::string& reason)
{
    return CToolError("cannot read '" + path + "': " + reason);
}

std::ifstream openForReading(const std::string& path)
{
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        throw readError(path, "it is a directory");
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw readError(path, std::strerror(errno));
    return file;
}

std::string readBytes(const std::string& path)
{
    std::ifstream file = openForReading(path);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        throw readError(path, std::strerror(errno));
    return bytes;
}

// LF, CR and CR LF all become CR LF.
std::string withCrLfLineEnds(std::string_view text)
{
    std::string result;
    result.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            result += "\r\n";
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            result += c;
        }
    }
    return result;
}

Ambrel::CUnicodeString readText(const std::string& path)
{
    const std::string bytes = readBytes(path);
    std::string_view content = bytes;
    if (content.substr(0, ByteOrderMark.size()) == ByteOrderMark)
        content.remove_prefix(ByteOrderMark.size());
    return Utf16(withCrLfLineEnds(content));
}

} // namespace

CScript ReadScript(const std::string& path, std::optional<Ambrel::TDotNetLanguage> language)
{
    CScript script;
    script.path = path;
    script.language = language ? *language : LanguageOfFile(path);
    script.text = readText(path);
    return script;
}

void RequireReadableFile(const std::string& path)
{
    openForReading(path);
}

} // namespace AmbrelTool

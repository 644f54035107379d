#include "ScriptFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string_view>

#include "ScriptLanguage.h"
#include "ToolError.h"
#include "Text.h"

namespace AmbrelTool {
namespace {

constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view Utf16BigEndianMark = "\xFE\xFF";
constexpr const char* StandardInputName = "<stdin>";

CToolError readError(const std::string& path, const std::string& reason)
{
    return CToolError("cannot read '" + path + "': " + reason);
}

std::ifstream openForReading(const std::string& path)
{
    // On Linux a directory can be opened for reading and fails only at the first read, so it is
    // refused here with a clear reason. A path that does not exist gives false and is reported by
    // the open below.
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        throw readError(path, "it is a directory");
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw readError(path, std::strerror(errno));
    return file;
}

std::string readAll(std::istream& stream, const std::string& path)
{
    // The extra parentheses around the first iterator keep this line from being parsed as a
    // function declaration.
    std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (stream.bad())
        throw readError(path, std::strerror(errno));
    return bytes;
}

std::string readBytes(const std::string& path)
{
    if (path == "-")
        return readAll(std::cin, StandardInputName);
    std::ifstream file = openForReading(path);
    return readAll(file, path);
}

// `offset` counts from the start of the file, its byte order mark included.
CToolError notTextError(const std::string& path, const std::string& encoding, size_t offset)
{
    return readError(path,
        "it is not " + encoding + " text (the byte at offset " + std::to_string(offset)
            + " is not): save it as UTF-8, or as UTF-16 with a byte order mark");
}

// The text after a UTF-16 byte order mark, in UTF-8; an odd last byte or half a surrogate pair is refused.
std::string utf16ToUtf8(const std::string& path, std::string_view bytes, bool bigEndian)
{
    const size_t markSize = Utf16LittleEndianMark.size();
    const std::string_view text = bytes.substr(markSize);
    if (text.size() % 2 != 0)
        throw notTextError(path, "UTF-16", bytes.size() - 1);
    std::u16string units(text.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) {
        const auto first = static_cast<unsigned char>(text[2 * i]);
        const auto second = static_cast<unsigned char>(text[2 * i + 1]);
        units[i] = static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    }
    const Ambrel::CUnicodeString decoded(units.data(), static_cast<int>(units.size()));
    if (const std::optional<int> index = decoded.FirstUnpairedSurrogate())
        throw notTextError(path, "UTF-16", markSize + 2 * static_cast<size_t>(*index));
    return decoded.ToUtf8();
}

// UTF-8 with or without its byte order mark, or UTF-16 with one; anything else is refused, so
// that no character is silently replaced.
std::string decodedText(const std::string& path, std::string_view bytes)
{
    if (bytes.starts_with(Utf16LittleEndianMark) || bytes.starts_with(Utf16BigEndianMark))
        return utf16ToUtf8(path, bytes, bytes.starts_with(Utf16BigEndianMark));
    const size_t markSize = bytes.starts_with(Utf8ByteOrderMark) ? Utf8ByteOrderMark.size() : 0;
    const std::string_view text = bytes.substr(markSize);
    if (const std::optional<size_t> offset = Ambrel::CUnicodeString::FirstInvalidUtf8(text))
        throw notTextError(path, "UTF-8", markSize + *offset);
    return std::string(text);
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
            // The LF of a CR LF pair is skipped so that it counts as one line end: "a\r\nb" stays
            // as it is, while "a\n\rb" gets two line ends.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            result += c;
        }
    }
    return result;
}

// A first line that starts with "#!" names the interpreter of a script run as a program
// (#!/usr/bin/env -S ambrel run): it is left empty, so that every other line keeps its number. A "#!"
// anywhere else stays, for the compiler to report.
std::string withoutInterpreterLine(std::string text)
{
    if (text.starts_with("#!"))
        text.erase(0, std::min(text.find("\r\n"), text.size()));
    return text;
}

Ambrel::CUnicodeString readText(const std::string& path)
{
    return Utf16(withoutInterpreterLine(withCrLfLineEnds(decodedText(path, readBytes(path)))));
}

} // namespace

CScript ReadScript(const std::string& path, std::optional<Ambrel::TDotNetLanguage> language)
{
    CScript script;
    script.path = path == "-" ? StandardInputName : path;
    script.name = path == "-" ? StandardInputName : std::filesystem::absolute(path).lexically_normal().string();
    script.language = language ? *language : LanguageOfFile(path);
    script.text = readText(path);
    return script;
}

void RequireReadableFile(const std::string& path)
{
    // The stream is a temporary that closes at once; only the exceptions matter. Here "-" is an
    // ordinary file name, not standard input.
    openForReading(path);
}

} // namespace AmbrelTool

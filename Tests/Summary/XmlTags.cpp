#include "XmlTags.h"

#include <Kovra/UnicodeString.h>

#include <cctype>
#include <stdexcept>

namespace TestSummary {
namespace {

// The characters from `pos` up to the next `terminator`; `pos` moves past the terminator.
std::string_view takeUntil(std::string_view document, size_t& pos, std::string_view terminator)
{
    const size_t end = document.find(terminator, pos);
    if (end == std::string_view::npos)
        throw std::runtime_error("the document ends inside a tag, comment or section");
    const std::string_view taken = document.substr(pos, end - pos);
    pos = end + terminator.size();
    return taken;
}

std::string characterReference(std::string_view digits)
{
    const bool hex = digits.starts_with('x');
    const unsigned long codePoint = std::stoul(std::string(digits.substr(hex ? 1 : 0)), nullptr, hex ? 16 : 10);
    if (codePoint < 0x80)
        return std::string(1, static_cast<char>(codePoint));
    std::u16string units;
    if (codePoint < 0x10000) {
        units += static_cast<char16_t>(codePoint);
    } else {
        units += static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
        units += static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
    }
    return Kovra::CUnicodeString(units.c_str(), static_cast<int>(units.size())).ToUtf8();
}

std::string decoded(std::string_view value)
{
    static const std::map<std::string_view, char> named
        = { { "lt", '<' }, { "gt", '>' }, { "amp", '&' }, { "quot", '"' }, { "apos", '\'' } };
    std::string result;
    for (size_t pos = 0; pos < value.size();) {
        const size_t end = value.find(';', pos);
        if (value[pos] != '&' || end == std::string_view::npos) {
            result += value[pos++];
            continue;
        }
        const std::string_view reference = value.substr(pos + 1, end - pos - 1);
        if (reference.starts_with('#'))
            result += characterReference(reference.substr(1));
        else if (const auto found = named.find(reference); found != named.end())
            result += found->second;
        else
            result.append(value.substr(pos, end - pos + 1));
        pos = end + 1;
    }
    return result;
}

bool isNameCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ':'
        || static_cast<unsigned char>(c) >= 0x80;
}

std::string_view name(std::string_view document, size_t& pos)
{
    const size_t start = pos;
    while (pos < document.size() && isNameCharacter(document[pos]))
        ++pos;
    return document.substr(start, pos - start);
}

void skipSpace(std::string_view document, size_t& pos)
{
    while (pos < document.size() && std::isspace(static_cast<unsigned char>(document[pos])))
        ++pos;
}

// The tag whose '<' is just before `pos`.
CXmlTag tag(std::string_view document, size_t& pos)
{
    CXmlTag result;
    result.closing = pos < document.size() && document[pos] == '/';
    if (result.closing)
        ++pos;
    result.name = name(document, pos);
    for (;;) {
        skipSpace(document, pos);
        if (pos >= document.size())
            throw std::runtime_error("the document ends inside the tag <" + result.name + ">");
        if (document[pos] == '>') {
            ++pos;
            return result;
        }
        if (document.substr(pos, 2) == "/>") {
            pos += 2;
            result.empty = true;
            return result;
        }
        const std::string key(name(document, pos));
        skipSpace(document, pos);
        if (key.empty() || pos >= document.size() || document[pos] != '=')
            throw std::runtime_error("an attribute of <" + result.name + "> has no value");
        ++pos;
        skipSpace(document, pos);
        const char quote = pos < document.size() ? document[pos] : '\0';
        if (quote != '"' && quote != '\'')
            throw std::runtime_error("the attribute " + key + " of <" + result.name + "> is not quoted");
        ++pos;
        result.attributes[key] = decoded(takeUntil(document, pos, std::string_view(&quote, 1)));
    }
}

} // namespace

std::string CXmlTag::Attribute(const std::string& key) const
{
    const auto found = attributes.find(key);
    return found == attributes.end() ? std::string() : found->second;
}

std::vector<CXmlTag> ReadXmlTags(std::string_view document)
{
    std::vector<CXmlTag> tags;
    for (size_t pos = document.find('<'); pos != std::string_view::npos; pos = document.find('<', pos)) {
        const std::string_view rest = document.substr(pos);
        if (rest.starts_with("<!--")) {
            pos += 4;
            takeUntil(document, pos, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            pos += 9;
            takeUntil(document, pos, "]]>");
        } else if (rest.starts_with("<?") || rest.starts_with("<!")) {
            pos += 2;
            takeUntil(document, pos, ">");
        } else {
            ++pos;
            tags.push_back(tag(document, pos));
        }
    }
    return tags;
}

} // namespace TestSummary

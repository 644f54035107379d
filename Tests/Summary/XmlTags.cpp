/*
 * Turns an XML text into a flat list of its element tags, without building a tree or checking that
 * opening and closing tags match. One position runs through the whole text: the reader finds a
 * '<', decides what it opens, and the helpers take the position by reference and leave it just
 * past what they consumed. Names and raw values are cut out as views into the document and copied
 * when they are stored in a tag. A text that ends too early ends the read with an exception, so no
 * partial list comes back.
 */
#include "XmlTags.h"

#include <cctype>
#include <charconv>
#include <optional>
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

// The ASCII character a reference ("#10", "#x0A") stands for. The runners write other characters as
// they are and escape only control characters, so any other reference stays as written.
std::optional<char> characterReference(std::string_view reference)
{
    const bool hex = reference.starts_with("#x");
    const std::string_view digits = reference.substr(hex ? 2 : 1);
    unsigned codePoint = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), codePoint, hex ? 16 : 10);
    // from_chars stops at the first character that is not a digit, so the end is checked too:
    // "#10x" parses as 10 but leaves the x and is no reference. "#x0A" gives 10, a line feed;
    // "#200" is past ASCII and is refused.
    if (error != std::errc() || end != digits.data() + digits.size() || codePoint >= 0x80)
        return std::nullopt;
    return static_cast<char>(codePoint);
}

// One pass from left to right that never reads its own output again, so "&amp;lt;" becomes "&lt;"
// and not "<".
std::string decoded(std::string_view value)
{
    static const std::map<std::string_view, char> named
        = { { "lt", '<' }, { "gt", '>' }, { "amp", '&' }, { "quot", '"' }, { "apos", '\'' } };
    std::string result;
    for (size_t pos = 0; pos < value.size();) {
        const size_t end = value.find(';', pos);
        // An '&' with no ';' after it is plain text. With one, everything between them counts as
        // the reference, and an unknown reference is copied whole, with its '&' and ';'.
        if (value[pos] != '&' || end == std::string_view::npos) {
            result += value[pos++];
            continue;
        }
        const std::string_view reference = value.substr(pos + 1, end - pos - 1);
        const std::optional<char> character = reference.starts_with('#') ? characterReference(reference) : std::nullopt;
        if (character)
            result += *character;
        else if (const auto found = named.find(reference); found != named.end())
            result += found->second;
        else
            result.append(value.substr(pos, end - pos + 1));
        pos = end + 1;
    }
    return result;
}

// Bytes from 0x80 up count as name characters, so UTF-8 names stay in one piece. The cast is
// needed because isalnum is undefined for a negative char.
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
        // substr shortens its count at the end of the text, so a lone '/' there compares unequal
        // instead of reading too far.
        if (document.substr(pos, 2) == "/>") {
            pos += 2;
            result.empty = true;
            return result;
        }
        const std::string key(name(document, pos));
        skipSpace(document, pos);
        // An empty key means a character that cannot start a name. Throwing here also ensures that
        // each round of the loop moves forward.
        if (key.empty() || pos >= document.size() || document[pos] != '=')
            throw std::runtime_error("an attribute of <" + result.name + "> has no value");
        ++pos;
        skipSpace(document, pos);
        const char quote = pos < document.size() ? document[pos] : '\0';
        if (quote != '"' && quote != '\'')
            throw std::runtime_error("the attribute " + key + " of <" + result.name + "> is not quoted");
        ++pos;
        // Only the quote that opened the value ends it, so a="it's > 1" is one value. A repeated
        // attribute keeps its last value.
        result.attributes[key] = decoded(takeUntil(document, pos, std::string_view(&quote, 1)));
    }
}

} // namespace

std::string CXmlTag::Attribute(const std::string& key) const
{
    // A missing attribute and an empty one both give "".
    const auto found = attributes.find(key);
    return found == attributes.end() ? std::string() : found->second;
}

std::vector<CXmlTag> ReadXmlTags(std::string_view document)
{
    std::vector<CXmlTag> tags;
    for (size_t pos = document.find('<'); pos != std::string_view::npos; pos = document.find('<', pos)) {
        const std::string_view rest = document.substr(pos);
        // Comments and CDATA sections also start with "<!", so they are tested before the general
        // case, which would end them at the first '>' inside them.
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

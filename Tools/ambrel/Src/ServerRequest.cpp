/*
 * Flattens a compile request into a list of texts and rebuilds it. The texts carry no field names,
 * so EncodeServerRequest and DecodeServerRequest must go through the same fields in the same
 * order, and a change to one needs the same change in the other. The reader and the UTF-16 helper
 * throw on bad input, and DecodeServerRequest turns that into an empty result.
 */
#include "ServerRequest.h"

#include <cstring>
#include <stdexcept>

namespace AmbrelTool {
namespace {

// Writes the fields in order; Reader reads them back in the same order.
class CWriter {
public:
    void Text(const std::string& text) { texts.push_back(text); }
    void Number(long long value) { texts.push_back(std::to_string(value)); }
    void Flag(bool value) { texts.push_back(value ? "1" : "0"); }

    TMessage texts;
};

// Keeps a reference to the texts, which must outlive it. Each read moves on by one text, so the
// order of the calls decides which field gets which text.
class CReader {
public:
    explicit CReader(const TMessage& texts)
        : texts(texts)
    {
    }

    const std::string& Text()
    {
        if (next >= texts.size())
            throw std::out_of_range("the request ends early");
        return texts[next++];
    }
    // stoll throws when the text does not start with a number or the number does not fit a long
    // long.
    long long Number() { return std::stoll(Text()); }
    bool Flag() { return Number() != 0; }
    bool AtEnd() const { return next == texts.size(); }

private:
    const TMessage& texts;
    size_t next = 0;
};

// Copies the units as they lie in memory, so both ends must use the same byte order. Length counts
// units: three units make six bytes.
std::string utf16Bytes(const Kovra::CUnicodeString& text)
{
    return std::string(reinterpret_cast<const char*>(text.Ptr()), static_cast<size_t>(text.Length()) * sizeof(char16_t));
}

Kovra::CUnicodeString fromUtf16Bytes(const std::string& bytes)
{
    if (bytes.size() % sizeof(char16_t) != 0)
        throw std::invalid_argument("odd UTF-16 text");
    // Copied into units of their own, as the bytes of a std::string need not be aligned for
    // char16_t. Six bytes give three units.
    std::u16string units(bytes.size() / sizeof(char16_t), u'\0');
    std::memcpy(units.data(), bytes.data(), bytes.size());
    return Kovra::CUnicodeString(units.data(), static_cast<int>(units.size()));
}

} // namespace

TMessage EncodeServerRequest(const CServerRequest& request)
{
    const CCommandLine& line = request.line;
    CWriter out;
    out.Text(request.workingDirectory);
    out.Text(line.file);
    out.Flag(line.wholeSource);
    out.Flag(line.program);
    out.Flag(line.formGiven);
    // The count goes ahead of a list so that the reader knows where it ends: two references become
    // "2", path, name, path, name.
    out.Number(static_cast<long long>(line.references.size()));
    for (const CReferencedAssembly& reference : line.references) {
        out.Text(reference.path);
        out.Text(reference.displayName);
    }
    out.Number(static_cast<long long>(line.parameters.size()));
    for (const CDeclaredParameter& parameter : line.parameters) {
        out.Text(parameter.name);
        out.Number(static_cast<long long>(parameter.type));
    }
    out.Flag(line.parametersGiven);
    out.Number(static_cast<long long>(line.imports.size()));
    for (const std::string& name : line.imports)
        out.Text(name);
    out.Flag(line.defaultImports);
    out.Flag(line.optimize);
    out.Flag(line.noFast);
    out.Text(line.languageVersion);
    out.Text(line.nullable);
    out.Flag(line.allowUnsafe);
    out.Text(request.script.path);
    out.Text(request.script.name);
    out.Number(static_cast<long long>(request.script.language));
    out.Text(utf16Bytes(request.script.text));
    return out.texts;
}

std::optional<CServerRequest> DecodeServerRequest(const TMessage& texts)
{
    try {
        CReader in(texts);
        CServerRequest request;
        CCommandLine& line = request.line;
        // The command is not among the texts; every decoded request is a Check.
        line.command = TCommand::Check;
        request.workingDirectory = in.Text();
        line.file = in.Text();
        line.wholeSource = in.Flag();
        line.program = in.Flag();
        line.formGiven = in.Flag();
        // A count of zero or less reads nothing. One larger than the texts that remain ends in the
        // exception from Text, so the loop cannot run past the message.
        for (long long count = in.Number(); count > 0; --count) {
            CReferencedAssembly reference;
            reference.path = in.Text();
            reference.displayName = in.Text();
            line.references.push_back(reference);
        }
        for (long long count = in.Number(); count > 0; --count) {
            CDeclaredParameter parameter;
            parameter.name = in.Text();
            parameter.type = static_cast<TParameterType>(in.Number());
            line.parameters.push_back(parameter);
        }
        line.parametersGiven = in.Flag();
        for (long long count = in.Number(); count > 0; --count)
            line.imports.push_back(in.Text());
        line.defaultImports = in.Flag();
        line.optimize = in.Flag();
        line.noFast = in.Flag();
        line.languageVersion = in.Text();
        line.nullable = in.Text();
        line.allowUnsafe = in.Flag();
        request.script.path = in.Text();
        request.script.name = in.Text();
        request.script.language = static_cast<Ambrel::TDotNetLanguage>(in.Number());
        request.script.text = fromUtf16Bytes(in.Text());
        // Texts left over mean that the two ends disagree about the fields, so the request is
        // refused even though every field could be read.
        if (!in.AtEnd())
            return std::nullopt;
        return request;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace AmbrelTool

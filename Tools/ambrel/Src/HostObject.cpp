/*
 * Implements the object behind a script's `host` parameter: calls arrive by name through a
 * dispatch table, whose entries turn automation values into texts and back. What the script writes
 * goes to the output function given to Create, standard output by default; the arguments are fixed
 * at creation and only read afterwards.
 */
#include "HostObject.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "Text.h"

namespace AmbrelTool {
namespace {

using Ambrel::CUnicodeString;

// A text argument: a string, a string by reference, or nothing (a null string). Numbers are not texts.
CUnicodeString textOf(const VARIANT& argument)
{
    const BSTR* value = nullptr;
    // A string by reference whose pointer is null matches no branch and is refused like a number.
    if (argument.vt == VT_BSTR)
        value = &argument.bstrVal;
    else if (argument.vt == (VT_BSTR | VT_BYREF) && argument.pbstrVal != nullptr)
        value = argument.pbstrVal;
    else if (argument.vt == VT_EMPTY)
        return CUnicodeString();
    else
        throw CDispatchError::BadArgument(0);
    // The length comes from the BSTR itself, so a null character inside the text does not cut it
    // short, and a null BSTR counts as 0.
    return CUnicodeString(*value, static_cast<int>(SysStringLen(*value)));
}

std::u16string text16(const CUnicodeString& text)
{
    return std::u16string(text.Ptr(), static_cast<size_t>(text.Length()));
}

CUnicodeString environmentValue(const CUnicodeString& name)
{
    const char* value = std::getenv(name.ToUtf8().c_str());
    return value == nullptr ? CUnicodeString() : Utf16(value);
}

} // namespace

void CHostObject::WriteToStandardOutput(const CUnicodeString& text)
{
    // Flushed at once, so that it keeps its place among what the script writes to the console itself.
    const std::string bytes = text.ToUtf8();
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

CComPtr<IDispatch> CHostObject::Create(std::vector<std::string> arguments, TOutput output)
{
    CComPtr<IDispatch> object;
    // Attach takes over the reference the new object starts with; an assignment would add a second
    // one that nobody releases.
    object.Attach(new CHostObject(std::move(arguments), std::move(output)));
    return object;
}

CHostObject::CHostObject(std::vector<std::string> arguments, TOutput output)
    : arguments(std::move(arguments))
    , output(std::move(output))
{
}

const CDispatchTable& CHostObject::DispatchTable() const
{
    // Built at the first call and shared by all host objects, so the entries must reach their
    // object through self and capture nothing.
    static const CDispatchTable table {
        DispMethod(u"WriteLine", [](CHostObject& self, const VARIANT& text) { self.output(textOf(text) + u"\n"); }),
        DispMethod(u"Write", [](CHostObject& self, const VARIANT& text) { self.output(textOf(text)); }),
        DispPropertyGet(u"Arguments", [](CHostObject& self) { return text16(self.joinedArguments()); }),
        DispMethod(u"Environment", [](CHostObject&, const VARIANT& name) { return text16(environmentValue(textOf(name))); }),
        DispPropertyGet(u"ArgumentCount", [](CHostObject& self) { return static_cast<int32_t>(self.arguments.size()); }),
        DispMethod(u"Argument", [](CHostObject& self, int64_t index) { return text16(self.argument(index)); }),
    };
    return table;
}

CUnicodeString CHostObject::joinedArguments() const
{
    // Nothing is quoted: the arguments "a b" and "c" give "a b c", and only argument() still tells
    // them apart.
    std::string text;
    for (size_t i = 0; i < arguments.size(); ++i)
        text += (i == 0 ? "" : " ") + arguments[i];
    return Utf16(text);
}

CUnicodeString CHostObject::argument(int64_t index) const
{
    // With two arguments, 0 and 1 pass, while 2 and -1 throw with DISP_E_BADINDEX.
    if (index < 0 || static_cast<uint64_t>(index) >= arguments.size())
        throw CDispatchError("Argument(" + std::to_string(index) + ") is out of range: the script has "
                + std::to_string(arguments.size()) + (arguments.size() == 1 ? " argument." : " arguments."),
            DISP_E_BADINDEX, u"ambrel");
    return Utf16(arguments[static_cast<size_t>(index)]);
}

} // namespace AmbrelTool

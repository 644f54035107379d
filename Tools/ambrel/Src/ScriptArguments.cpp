/*
 * Turns the command line's text values into the VARIANTs passed to the script. The count is
 * checked first, then one pass over the declared parameters converts the next value for each, or
 * puts in the host object, which uses up no value. A failed check or conversion throws a usage
 * error that names what was expected.
 */
#include "ScriptArguments.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <iterator>

#include "Text.h"
#include "ToolError.h"

namespace AmbrelTool {
namespace {

using Ambrel::CUnicodeString;

CToolError conversionError(const CDeclaredParameter& parameter, const std::string& value, const char* expected)
{
    return UsageError("the value '" + value + "' for parameter '" + parameter.name + "' is not " + expected);
}

CComVariant intValue(const CDeclaredParameter& parameter, const std::string& value)
{
    int32_t number = 0;
    const char* end = value.data() + value.size();
    // The whole text must be a number: "-5" converts, while "5x" stops early, "+5" and " 5" do not
    // start a number, and 2147483648 is out of range.
    const auto [stop, error] = std::from_chars(value.data(), end, number);
    if (value.empty() || error != std::errc() || stop != end)
        throw conversionError(parameter, value, "a 32-bit integer");
    // The type is named so that it matches the VT_INT with which an int parameter is declared to
    // the compiler.
    return CComVariant(number, VT_INT);
}

CComVariant boolValue(const CDeclaredParameter& parameter, const std::string& value)
{
    // Case does not matter, so "TRUE" and "True" are taken as well.
    const std::string text = LowerCase(value);
    if (text == "true" || text == "1")
        return CComVariant(true);
    if (text == "false" || text == "0")
        return CComVariant(false);
    throw conversionError(parameter, value, "true, false, 1 or 0");
}

CComVariant textValue(const std::string& value)
{
    return CComVariant(Utf16(value).Ptr());
}

CComVariant convertedValue(const CDeclaredParameter& parameter, const std::string& value)
{
    if (parameter.type == TParameterType::Int)
        return intValue(parameter, value);
    if (parameter.type == TParameterType::Bool)
        return boolValue(parameter, value);
    // An object parameter takes the text too, as a string.
    return textValue(value);
}

bool takesValue(const CDeclaredParameter& parameter)
{
    return parameter.type != TParameterType::Host;
}

std::string valueParameterList(const std::vector<CDeclaredParameter>& parameters)
{
    // Host parameters are left out of the message, since the user gives no value for them.
    std::vector<CDeclaredParameter> valued;
    std::copy_if(parameters.begin(), parameters.end(), std::back_inserter(valued), takesValue);
    return ParameterList(valued);
}

void checkValueCount(const std::vector<CDeclaredParameter>& parameters, const std::vector<std::string>& values)
{
    // With the parameters host and count:int one value is expected. With none expected, any number
    // of values passes.
    const auto expected = static_cast<size_t>(std::count_if(parameters.begin(), parameters.end(), takesValue));
    if (expected == 0 || values.size() == expected)
        return;
    throw UsageError("the script takes " + std::to_string(expected) + (expected == 1 ? " argument" : " arguments") + " ("
        + valueParameterList(parameters) + "), but " + std::to_string(values.size()) + " " + (values.size() == 1 ? "was" : "were")
        + " given");
}

} // namespace

Ambrel::CArray<CComVariant> ScriptArguments(
    const std::vector<CDeclaredParameter>& parameters, const std::vector<std::string>& values, IDispatch* host)
{
    // Must come before the loop, which indexes the values without a range check.
    checkValueCount(parameters, values);
    Ambrel::CArray<CComVariant> arguments;
    size_t next = 0;
    // For a:string, host:host, n:int and the values "x" and "5", a takes "x", the host parameter
    // leaves the index at 1, and n takes 5.
    for (const CDeclaredParameter& parameter : parameters)
        arguments.Add(takesValue(parameter) ? convertedValue(parameter, values[next++]) : CComVariant(host));
    return arguments;
}

} // namespace AmbrelTool

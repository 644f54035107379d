// The automation object a script reaches as its `host` parameter (Ambrel.Host.IHost).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <Ambrel/DotNetSupport.h>

namespace AmbrelTool {

// Members: WriteLine(text) and Write(text) to the output, the properties Arguments (joined by
// spaces) and ArgumentCount, Argument(index), and Environment(name), a variable's value or the
// empty text. Names are matched in any letter case.
class CHostObject final : public CDispatchObject {
public:
    using TOutput = std::function<void(const Ambrel::CUnicodeString&)>;

    static void WriteToStandardOutput(const Ambrel::CUnicodeString& text);

    // A new object with one reference, owned by the result.
    static CComPtr<IDispatch> Create(std::vector<std::string> arguments, TOutput output = WriteToStandardOutput);

protected:
    const CDispatchTable& DispatchTable() const override;

private:
    CHostObject(std::vector<std::string> arguments, TOutput output);

    Ambrel::CUnicodeString joinedArguments() const;
    Ambrel::CUnicodeString argument(int64_t index) const;

    const std::vector<std::string> arguments;
    const TOutput output;
};

} // namespace AmbrelTool

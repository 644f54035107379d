#include "HostingExamples.h"

namespace HostingExamples {

// One line per diagnostic in the form editors jump to: "file(line,column): error: message".
std::string DescribeDiagnostics(const std::string& fileName, const CArray<CCompilerError>& errors)
{
    std::string text;
    for (const CCompilerError& error : errors) {
        text += fileName + "(" + std::to_string(error.line) + "," + std::to_string(error.column) + "): "
            + (error.isWarning ? "warning: " : "error: ") + error.message.ToUtf8() + "\n";
    }
    return text;
}

} // namespace HostingExamples

#include "HostingExamples.h"

namespace HostingExamples {

// One line per diagnostic in the form the compilers print and editors jump to:
// "file(line,column): error CS0103: message" (no code for a failure of the compile itself).
std::string DescribeDiagnostics(const std::string& fileName, const CArray<CCompilerDiagnostic>& diagnostics)
{
    std::string text;
    for (const CCompilerDiagnostic& diagnostic : diagnostics) {
        const std::string code = diagnostic.code.IsEmpty() ? "" : " " + diagnostic.code.ToUtf8();
        text += fileName + "(" + std::to_string(diagnostic.line) + "," + std::to_string(diagnostic.column) + "): "
            + (diagnostic.isWarning ? "warning" : "error") + code + ": " + diagnostic.message.ToUtf8() + "\n";
    }
    return text;
}

} // namespace HostingExamples

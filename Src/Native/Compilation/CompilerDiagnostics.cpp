#include "Compilation/CompilerDiagnostics.h"

#include "Compilation/CompilerParams.h"
#include "Domains/DomainConstants.h"

namespace Ambrel {

void AddCompilerDiagnostic(void* sink, const char16_t* file, int32_t fileLength, int32_t line, int32_t column,
    const char16_t* message, int32_t messageLength, const char16_t* code, int32_t codeLength, int32_t isWarning)
{
    auto& diagnostics = *static_cast<CDiagnosticSink*>(sink);
    CCompilerDiagnostic error;
    error.code = CUnicodeString(code, codeLength);
    error.message = diagnostics.params.PrepareCompilerErrorMessage(CUnicodeString(message, messageLength));
    error.isWarning = isWarning != 0;
    const bool inHostText = CUnicodeString(file, fileLength).CompareNoCase(CodeInsideSnippetToken) == 0;
    const bool keepPosition = !diagnostics.isProcedure || inHostText;
    error.line = keepPosition ? line : 1;
    error.column = keepPosition ? column : 1;
    diagnostics.errors.Add(error);
}

} // namespace Ambrel

/*
 * Receives one diagnostic at a time during a compile, copies its texts out of the caller's
 * buffers, rewrites the message through the compiler parameters and appends the result to the
 * caller's list.
 */
#include "Compilation/CompilerDiagnostics.h"

#include "Compilation/CompilerParams.h"
#include "Domains/DomainConstants.h"

namespace Ambrel {

CDiagnosticSink::CDiagnosticSink(const CCompilerParams& params, bool isProcedure, CArray<CCompilerDiagnostic>& errors)
    : params(params)
    , isProcedure(isProcedure)
    , errors(errors)
{
}

void CDiagnosticSink::Add(const char16_t* file, int32_t fileLength, int32_t line, int32_t column,
    const char16_t* message, int32_t messageLength, const char16_t* code, int32_t codeLength, bool isWarning)
{
    CCompilerDiagnostic error;
    error.code = CUnicodeString(code, codeLength);
    error.message = params.PrepareCompilerErrorMessage(CUnicodeString(message, messageLength));
    error.isWarning = isWarning;
    const bool inHostText = CUnicodeString(file, fileLength).CompareNoCase(CodeInsideSnippetToken) == 0;
    // For a procedure, a diagnostic at 12, 5 in the host's text stays 12, 5, and one in another
    // file becomes 1, 1. Whole sources keep the position in either case.
    const bool keepPosition = !isProcedure || inHostText;
    error.line = keepPosition ? line : 1;
    error.column = keepPosition ? column : 1;
    errors.Add(error);
}

} // namespace Ambrel

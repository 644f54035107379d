// Where the compiler's diagnostics go while one compilation runs.
#pragma once

#include <Ambrel/DotNetSupport.h>

namespace Ambrel {

class CCompilerParams;

struct CDiagnosticSink {
    const CCompilerParams& params;
    // A procedure keeps positions only for diagnostics inside the host's text; others read 1, 1.
    bool isProcedure;
    CArray<CCompilerDiagnostic>& errors;
};

// Appends one diagnostic, with display names in place of reference paths (the bridge's addDiagnostic).
void AddCompilerDiagnostic(void* sink, const char16_t* file, int32_t fileLength, int32_t line, int32_t column,
    const char16_t* message, int32_t messageLength, const char16_t* code, int32_t codeLength, int32_t isWarning);

} // namespace Ambrel

// Where the compiler's diagnostics go while one compilation runs.
#pragma once

#include <Ambrel/DotNetSupport.h>

#include "Runtime/DiagnosticSink.h"

namespace Ambrel {

class CCompilerParams;

// Appends each diagnostic to errors, with display names in place of reference paths.
class CDiagnosticSink final : public IDiagnosticSink {
public:
    // A procedure keeps positions only for diagnostics inside the host's text; others read 1, 1.
    CDiagnosticSink(const CCompilerParams& params, bool isProcedure, CArray<CCompilerDiagnostic>& errors);

    void Add(const char16_t* file, int32_t fileLength, int32_t line, int32_t column, const char16_t* message,
        int32_t messageLength, const char16_t* code, int32_t codeLength, bool isWarning) override;

private:
    const CCompilerParams& params;
    bool isProcedure;
    CArray<CCompilerDiagnostic>& errors;
};

} // namespace Ambrel

// Where the bridge's addDiagnostic delivers the diagnostics of one compilation; the compilation that
// asks the managed half to compile provides it.
#pragma once

#include <cstdint>

namespace Ambrel {

class IDiagnosticSink {
public:
    virtual void Add(const char16_t* file, int32_t fileLength, int32_t line, int32_t column, const char16_t* message,
        int32_t messageLength, const char16_t* code, int32_t codeLength, bool isWarning)
        = 0;

protected:
    ~IDiagnosticSink() = default;
};

} // namespace Ambrel

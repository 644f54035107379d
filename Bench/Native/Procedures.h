// The measured scripts (Bench/scripts) and what it takes to compile, load and run them.
#pragma once

#include <string>

#include "Component.h"

namespace AmbrelBench {

// Every measured procedure takes text (VT_BSTR); the ones that loop also take count (VT_INT).
enum class TParameters { Text, TextAndCount };

// Whether the user's compile cache answers: off, every compilation is measured in full.
enum class TCompileCache { Off, Used };

// The component's default code, which names the line of every failing statement, or optimized code.
enum class TCodeGeneration { Default, Optimized };

// The content of a file; throws std::runtime_error when it cannot be read.
std::string FileText(const std::string& path);

// The content of one file of Bench/scripts; throws std::runtime_error when it cannot be read.
std::string ScriptText(const std::string& fileName);

CPtr<ICompilerParams> ProcedureParams(TDotNetLanguage language, TParameters parameters, TCompileCache cache = TCompileCache::Off,
    TCodeGeneration code = TCodeGeneration::Default);

// Arguments for a procedure with TParameters::TextAndCount.
CArray<CComVariant> TextAndCountArguments(const char16_t* text, int32_t count);

// Path of the compiled assembly; throws std::runtime_error with the diagnostics when there is none.
CUnicodeString CompileOrThrow(IDomain& domain, const CUnicodeString& source, const ICompilerParams& params);

// A procedure compiled and loaded once, in a domain of its own.
class CLoadedProcedure {
public:
    CLoadedProcedure(TDotNetLanguage language, const std::string& scriptFile, TParameters parameters,
        TCodeGeneration code = TCodeGeneration::Default);
    IAssembly& Assembly() const { return *assembly; }

private:
    CPtr<IDomain> domain;
    CPtr<IAssembly> assembly;
};

} // namespace AmbrelBench

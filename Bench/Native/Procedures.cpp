/*
 * Turns script text into something a benchmark can run. Parameters are declared first, the source
 * is compiled in a domain, and the assembly at the resulting path is then loaded into that same
 * domain. A script that cannot be read or compiled ends in std::runtime_error. The arguments built
 * here must match the declared parameters in order and type: text, then count.
 */
#include "Procedures.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace AmbrelBench {
namespace {

CScriptParam scriptParam(const char* name, VARTYPE type)
{
    CScriptParam param;
    param.name = U(name);
    param.type = type;
    return param;
}

std::string describe(const CArray<CCompilerError>& errors)
{
    std::string text;
    for (const CCompilerError& error : errors)
        text += " (" + std::to_string(error.line) + "," + std::to_string(error.column) + ") " + Utf8(error.message);
    return text;
}

} // namespace

std::string FileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("Cannot read the script " + path + ".");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string ScriptText(const std::string& fileName)
{
    return FileText(std::string(AMBREL_BENCH_SCRIPT_DIR) + "/" + fileName);
}

CPtr<ICompilerParams> ProcedureParams(TDotNetLanguage language, TParameters parameters, TCompileCache cache, TCodeGeneration code)
{
    CPtr<ICompilerParams> params = Service().CreateCompilerParams(language);
    // Params that do not implement ICompileOptions are still returned, but the cache and code
    // choices are then not applied to them.
    if (auto* options = dynamic_cast<ICompileOptions*>(params.Ptr())) {
        options->SetUsesCompileCache(cache == TCompileCache::Used);
        options->SetOptimizesCode(code == TCodeGeneration::Optimized);
    }
    params->AddScriptParam(scriptParam("text", VT_BSTR));
    if (parameters == TParameters::TextAndCount)
        params->AddScriptParam(scriptParam("count", VT_INT));
    return params;
}

CArray<CComVariant> TextAndCountArguments(const char16_t* text, int32_t count)
{
    CArray<CComVariant> arguments;
    arguments.Add(CComVariant(text));
    arguments.Add(CComVariant(count, VT_INT));
    return arguments;
}

CUnicodeString CompileOrThrow(IDomain& domain, const CUnicodeString& source, const ICompilerParams& params)
{
    CArray<CCompilerError> errors;
    const CUnicodeString path = domain.CompileProcedure(source, &params, errors);
    // The path alone decides success: diagnostics that come along with a path are dropped.
    if (!path.IsEmpty())
        return path;
    if (errors.IsEmpty())
        throw std::runtime_error("Language " + std::to_string(params.Language())
            + " gave neither an assembly nor a diagnostic: it is not wired in this build.");
    throw std::runtime_error("The procedure did not compile:" + describe(errors));
}

CLoadedProcedure::CLoadedProcedure(TDotNetLanguage language, const std::string& scriptFile, TParameters parameters, TCodeGeneration code)
    : domain(Service().CreateDomain(U("bench " + scriptFile)))
{
    // The domain is declared before the assembly, so it already exists here and its pointer is
    // destroyed after the assembly's.
    const CUnicodeString path =
        CompileOrThrow(*domain, U(ScriptText(scriptFile)), *ProcedureParams(language, parameters, TCompileCache::Off, code));
    assembly = domain->LoadAssemblyNoLock(path, CUnicodeString(), CUnicodeString());
}

} // namespace AmbrelBench

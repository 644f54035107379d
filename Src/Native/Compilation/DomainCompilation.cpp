// Compiling whole sources and procedures into the domain's temporary directory.
#include "Compilation/CompileRequest.h"
#include "Compilation/CompilerParams.h"
#include "Domains/Domain.h"
#include "Errors/CallerErrors.h"

namespace Ambrel {
namespace {

// The service's own compiler parameters behind params; anything else is the caller's error.
const CCompilerParams* compilerParamsOf(const char16_t* call, const ICompilerParams* params)
{
    if (params == nullptr)
        ThrowArgumentError(call, u"params", u"is null");
    // The interface pointer is not enough: OutputAssembly, CompilerReferences and
    // PrepareCompilerErrorMessage exist only on the concrete class, so an ICompilerParams
    // implemented by the host has to be turned away.
    const auto* compilerParams = dynamic_cast<const CCompilerParams*>(params);
    if (compilerParams == nullptr)
        ThrowArgumentError(call, u"params", u"is not compiler parameters that CreateCompilerParams made");
    return compilerParams;
}

// Appends the diagnostics to errors as plain CCompilerError values and passes the path through
// unchanged. The by-value path lets a caller put the compile itself in the argument list.
CUnicodeString withoutCodes(const CArray<CCompilerDiagnostic>& diagnostics, CArray<CCompilerError>& errors, CUnicodeString path)
{
    for (const CCompilerDiagnostic& diagnostic : diagnostics)
        errors.Add(diagnostic);
    return path;
}

// Where a compilation with these parameters writes in domain; see CCompileOutput for when the path is new.
CCompileOutput compileOutput(CDomain& domain, const CCompilerParams& params)
{
    // Must come before getTempDir() below, which can give the domain its directory; asked later,
    // the answer would no longer tell whether this compile was the first to need it.
    const bool dirIsNew = !domain.HasTempDir();
    const CUnicodeString name = params.AssemblyName();
    CCompileOutput output { params.OutputAssembly(domain.getTempDir(), CDomain::generateAssemblyName()) };
    // With no assembly name the path is new even in an old directory. "Rules.dll" is new only in a
    // fresh directory, and "out\Rules.dll" in neither, since its name part "Rules.dll" differs
    // from the whole.
    output.isNew = name.IsEmpty() || (dirIsNew && Kovra::FileSystem::GetNameExt(name) == name);
    return output;
}

} // namespace

CUnicodeString CDomain::CompileAssembly(const CUnicodeString& source, const ICompilerParams* params,
    CArray<CCompilerError>& errors)
{
    // Cleared before anything can throw, so a refused params leaves the caller with an empty list
    // and not the last compile's errors.
    errors.DeleteAll();
    CArray<CCompilerDiagnostic> diagnostics;
    // The compile runs while the arguments are evaluated, so diagnostics, passed by reference, is
    // already filled when the body of withoutCodes loops over it.
    return withoutCodes(diagnostics, errors, CompileAssemblyWithCodes(source, params, diagnostics));
}

CUnicodeString CDomain::CompileProcedure(const CUnicodeString& source, const ICompilerParams* params,
    CArray<CCompilerError>& errors)
{
    errors.DeleteAll();
    CArray<CCompilerDiagnostic> diagnostics;
    return withoutCodes(diagnostics, errors, CompileProcedureWithCodes(source, params, diagnostics));
}

CUnicodeString CDomain::CompileAssemblyWithCodes(const CUnicodeString& source, const ICompilerParams* params,
    CArray<CCompilerDiagnostic>& errors)
{
    errors.DeleteAll();
    const CCompilerParams* compilerParams = compilerParamsOf(u"CompileAssembly", params);
    // The request refers to *compilerParams without owning it, which works because the caller's
    // object is in use for the whole call.
    CCompileRequest request(*compilerParams, compileOutput(*this, *compilerParams));
    request.SetDomain(appDomain.Id());
    request.SetSource(source);
    return request.Compile(errors);
}

CUnicodeString CDomain::CompileProcedureWithCodes(const CUnicodeString& source, const ICompilerParams* params,
    CArray<CCompilerDiagnostic>& errors)
{
    errors.DeleteAll();
    // The call name passed here is CompileProcedure, so an argument error reads the same whether
    // the host asked for codes or not.
    const CCompilerParams* compilerParams = compilerParamsOf(u"CompileProcedure", params);
    CArray<CScriptParam> scriptParams;
    CArray<CUnicodeString> namespaces;
    compilerParams->GetScriptParams(scriptParams);
    compilerParams->GetImplicitIncludeNamespaces(namespaces);
    CCompileRequest request(*compilerParams, compileOutput(*this, *compilerParams));
    request.SetDomain(appDomain.Id());
    // SetProcedure makes its own copies of both lists and also sets the source, so SetSource is
    // not called separately.
    request.SetProcedure(source, scriptParams, namespaces);
    return request.Compile(errors);
}

} // namespace Ambrel

// Compiling whole sources and procedures into the domain's temporary directory.
#include "CompileRequest.h"
#include "CompilerParams.h"
#include "Domain.h"

namespace Ambrel {

// Says where the compile writes and whether that path counts as new. The emptiness of tempDir has
// to be read before getTempDir() is called, because that call can be what gives the domain its
// directory; read afterwards, dirIsNew would be false for the first compile too.
CCompileOutput CDomain::compileOutput(const CCompilerParams& params)
{
    const bool dirIsNew = tempDir.IsEmpty();
    const CUnicodeString name = params.AssemblyName();
    CCompileOutput output { params.OutputAssembly(getTempDir(), generateAssemblyName()) };
    // In a fresh directory "Rules.dll" is new because it equals its own name part, while
    // "out\Rules.dll" differs from "Rules.dll" and is not.
    output.isNew = name.IsEmpty() || (dirIsNew && Kovra::FileSystem::GetNameExt(name) == name);
    return output;
}

CUnicodeString CDomain::CompileAssembly(const CUnicodeString& source, const ICompilerParams* params,
    CArray<CCompilerError>& errors)
{
    errors.DeleteAll();
    const auto* compilerParams = KOVRA_CHECK_CAST(const CCompilerParams, params);
    // When the cast gives null, the caller gets the empty text and an errors list that stays
    // empty.
    if (compilerParams == nullptr)
        return CUnicodeString();
    CCompileRequest request(*compilerParams, compileOutput(*compilerParams));
    request.SetDomain(appDomain.Id());
    request.SetSource(source);
    return request.Compile(errors);
}

CUnicodeString CDomain::CompileProcedure(const CUnicodeString& source, const ICompilerParams* params,
    CArray<CCompilerError>& errors)
{
    errors.DeleteAll();
    const auto* compilerParams = KOVRA_CHECK_CAST(const CCompilerParams, params);
    if (compilerParams == nullptr)
        return CUnicodeString();
    CArray<CScriptParam> scriptParams;
    CArray<CUnicodeString> namespaces;
    compilerParams->GetScriptParams(scriptParams);
    compilerParams->GetImplicitIncludeNamespaces(namespaces);
    CCompileRequest request(*compilerParams, compileOutput(*compilerParams));
    request.SetDomain(appDomain.Id());
    request.SetProcedure(source, scriptParams, namespaces);
    return request.Compile(errors);
}

} // namespace Ambrel

// One compilation handed to the managed half; the request owns every text it points to.
#pragma once

#include <vector>

#include <Ambrel/DotNetSupport.h>

#include "Runtime/Bridge.h"

namespace Ambrel {

class CCompilerParams;

// The file a compilation writes. New when no one can know the path before the compile returns it: a
// name the domain generated, or a plain name in the domain's directory created for this compile.
// A new path is written in place, any other under a temporary name renamed into place.
struct CCompileOutput {
    CUnicodeString path;
    bool isNew = false;
};

class CCompileRequest {
public:
    CCompileRequest(const CCompilerParams& params, const CCompileOutput& output);
    CCompileRequest(const CCompileRequest&) = delete;
    CCompileRequest& operator=(const CCompileRequest&) = delete;

    void SetSource(const CUnicodeString& source);
    // A procedure body with its head still in it: the managed half reads the head by the language's rules.
    void SetProcedure(const CUnicodeString& source, const CArray<CScriptParam>& params,
        const CArray<CUnicodeString>& implicitNamespaces);
    void SetDomain(int32_t domainId) { raw.domainId = domainId; }

    // Compiles into the output file; returns its path, or the empty text when an error was reported.
    CUnicodeString Compile(CArray<CCompilerDiagnostic>& errors);

private:
    const CCompilerParams& compilerParams;
    const CUnicodeString outputAssembly;
    const CUnicodeString pragmaFile;
    const CUnicodeString scriptName;
    const CUnicodeString languageVersion;
    const CUnicodeString nullableContext;
    CUnicodeString source;
    CArray<CScriptParam> params;
    CArray<CUnicodeString> implicitNamespaces;
    CArray<CUnicodeString> references;
    std::vector<const char16_t*> referenceTexts;
    std::vector<int32_t> referenceLengths;
    std::vector<AmbrelCompileImport> imports;
    std::vector<CUnicodeString> typeNames;
    std::vector<AmbrelScriptParam> scriptParams;
    AmbrelCompileRequest raw {};
};

} // namespace Ambrel

/*
 * Flattens compiler settings, source text and procedure parameters into one raw struct of
 * pointers, lengths and 0/1 flags, and passes it to the managed compile export. The constructor
 * fills in the settings, SetSource or SetProcedure adds the text, and Compile attaches the
 * receivers for diagnostics and path before making the call. The struct borrows its pointers from
 * the request's own members, so those must stay unchanged until Compile has returned.
 */
#include "Compilation/CompileRequest.h"

#include "Compilation/CompilerDiagnostics.h"
#include "Compilation/CompilerParams.h"
#include "Domains/DomainConstants.h"
#include "Runtime/DotNetRuntime.h"
#include "Runtime/ManagedConversion.h"

namespace Ambrel {
namespace {

// The declared type's full name for an automation-object parameter, joined even when a part is empty.
CUnicodeString declaredTypeName(const CScriptParam& param)
{
    return param.type == VT_DISPATCH ? param.typeNamespace + TypeNameSeparator + param.typeName : CUnicodeString();
}

} // namespace

// Copies the output path and the setting texts, but keeps params by reference: the parameters
// object must outlive the request, since Compile still uses it to word the diagnostics.
CCompileRequest::CCompileRequest(const CCompilerParams& params, const CCompileOutput& output)
    : compilerParams(params)
    , outputAssembly(output.path)
    , pragmaFile(CodeInsideSnippetToken)
    , scriptName(params.ScriptName())
    , languageVersion(params.LanguageVersion())
    , nullableContext(params.NullableContext())
{
    params.CompilerReferences(references);
    for (const CUnicodeString& reference : references) {
        referenceTexts.push_back(reference.Ptr());
        referenceLengths.push_back(reference.Length());
    }
    raw.language = params.Language();
    raw.outputAssembly = this->outputAssembly.Ptr();
    raw.outputAssemblyLength = this->outputAssembly.Length();
    // Taken after the loop because push_back can move a vector's storage, which would leave an
    // earlier data() pointer dangling.
    raw.references = referenceTexts.data();
    raw.referenceLengths = referenceLengths.data();
    raw.referenceCount = static_cast<int32_t>(referenceTexts.size());
    raw.pragmaFile = pragmaFile.Ptr();
    raw.pragmaFileLength = pragmaFile.Length();
    raw.usesCompileCache = params.UsesCompileCache() ? 1 : 0;
    raw.outputIsNew = output.isNew ? 1 : 0;
    raw.maxDiagnostics = params.MaxDiagnostics();
    raw.optimize = params.OptimizesCode() ? 1 : 0;
    raw.jscriptFastMode = params.UsesJScriptFastMode() ? 1 : 0;
    raw.jscriptPrint = params.GivesJScriptPrint() ? 1 : 0;
    raw.isProgram = params.CompilesProgram() ? 1 : 0;
    raw.scriptName = scriptName.Ptr();
    raw.scriptNameLength = scriptName.Length();
    raw.languageVersion = languageVersion.Ptr();
    raw.languageVersionLength = languageVersion.Length();
    raw.nullableContext = nullableContext.Ptr();
    raw.nullableContextLength = nullableContext.Length();
    raw.allowsUnsafe = params.AllowsUnsafeCode() ? 1 : 0;
}

void CCompileRequest::SetSource(const CUnicodeString& text)
{
    // Copied first, so that the pointer below refers to the request's own text and not to the
    // caller's.
    source = text;
    raw.source = source.Ptr();
    raw.sourceLength = source.Length();
}

// Call it once per request: the vectors are appended to, not cleared.
void CCompileRequest::SetProcedure(const CUnicodeString& text, const CArray<CScriptParam>& procedureParams,
    const CArray<CUnicodeString>& namespaces)
{
    procedureParams.CopyTo(params);
    namespaces.CopyTo(implicitNamespaces);
    raw.isProcedure = 1;
    SetSource(text);
    for (const CUnicodeString& name : implicitNamespaces)
        imports.push_back({ name.Ptr(), name.Length() });
    // All type names are built before the next loop takes pointers to them, because growing this
    // vector can relocate the strings. Entry i here belongs to params[i].
    for (const CScriptParam& param : params)
        typeNames.push_back(declaredTypeName(param));
    for (int i = 0; i < params.Size(); ++i) {
        const CScriptParam& param = params[i];
        scriptParams.push_back(
            { param.name.Ptr(), param.name.Length(), param.type, typeNames[i].Ptr(), typeNames[i].Length() });
    }
    raw.imports = imports.data();
    raw.importCount = static_cast<int32_t>(imports.size());
    raw.params = scriptParams.data();
    raw.paramCount = static_cast<int32_t>(scriptParams.size());
}

CUnicodeString CCompileRequest::Compile(CArray<CCompilerDiagnostic>& errors)
{
    CDiagnosticSink sink { compilerParams, raw.isProcedure != 0, errors };
    CUnicodeString path;
    // Both receivers are locals of this method, so these two pointers are good only during the
    // call below.
    raw.diagnostics = static_cast<IDiagnosticSink*>(&sink);
    raw.pathSink = &path;
    int32_t hasErrors = 0;
    CallManaged(ManagedApi().compile, &raw, &hasErrors);
    // The managed flag alone decides the result: errors may have gained entries, such as warnings,
    // and the path is still returned.
    return hasErrors != 0 ? CUnicodeString() : path;
}

} // namespace Ambrel

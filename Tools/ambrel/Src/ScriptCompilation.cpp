#include "ScriptCompilation.h"

#include <filesystem>

#include "InstallLayout.h"
#include "Text.h"
#include "ToolError.h"

namespace AmbrelTool {
namespace {

using namespace Ambrel;

constexpr const char16_t* HostApiDisplayName = u"Ambrel.Host.dll";
constexpr const char16_t* HostInterfaceNamespace = u"Ambrel.Host";
constexpr const char16_t* HostInterfaceName = u"IHost";

VARTYPE variantTypeOf(TParameterType type)
{
    switch (type) {
    case TParameterType::String:
        return VT_BSTR;
    case TParameterType::Int:
        return VT_INT;
    case TParameterType::Bool:
        return VT_BOOL;
    case TParameterType::Object:
        return VT_UNKNOWN;
    case TParameterType::Host:
        return VT_DISPATCH;
    }
    return VT_EMPTY;
}

CScriptParam scriptParam(const CDeclaredParameter& parameter)
{
    CScriptParam param;
    param.name = Utf16(parameter.name);
    param.type = variantTypeOf(parameter.type);
    if (parameter.type == TParameterType::Host) {
        param.typeNamespace = HostInterfaceNamespace;
        param.typeName = HostInterfaceName;
    }
    return param;
}

// The assembly is named after the script: hello.cs gives hello.dll.
CUnicodeString assemblyFileName(const std::string& scriptPath)
{
    return Utf16(std::filesystem::path(scriptPath).stem().string() + ".dll");
}

CPtr<ICompilerParams> compilerParams(const CCommandLine& line, const CScript& script, IDotNetSupport& service)
{
    CPtr<ICompilerParams> params = service.CreateCompilerParams(script.language);
    params->SetAssemblyName(assemblyFileName(script.path));
    params->AddReferencedAssembly(Utf16(HostApiAssemblyPath()), HostApiDisplayName);
    for (const CReferencedAssembly& reference : line.references)
        params->AddReferencedAssembly(Utf16(reference.path), Utf16(reference.displayName));
    for (const CDeclaredParameter& parameter : line.parameters)
        params->AddScriptParam(scriptParam(parameter));
    for (const std::string& name : line.imports)
        params->AddImplicitIncludeNamespace(Utf16(name));
    if (auto* options = dynamic_cast<ICompileOptions*>(params.Ptr()))
        options->SetUsesCompileCache(!line.noCache);
    return params;
}

void printDiagnostics(const std::string& path, const CArray<CCompilerError>& errors, std::FILE* out)
{
    for (const CCompilerError& error : errors)
        std::fprintf(out, "%s(%d,%d): %s: %s\n", path.c_str(), error.line, error.column, error.isWarning ? "warning" : "error",
            error.message.ToUtf8().c_str());
}

void copyIfPresent(const std::filesystem::path& from, const std::filesystem::path& directory)
{
    if (std::filesystem::exists(from))
        std::filesystem::copy_file(from, directory / from.filename(), std::filesystem::copy_options::overwrite_existing);
}

} // namespace

CUnicodeString CompileScript(const CCommandLine& line, const CScript& script, IDotNetSupport& service, IDomain& domain,
    std::FILE* diagnostics)
{
    const CPtr<ICompilerParams> params = compilerParams(line, script, service);
    CArray<CCompilerError> errors;
    const CUnicodeString assembly = line.wholeSource ? domain.CompileAssembly(script.text, params.Ptr(), errors)
                                                     : domain.CompileProcedure(script.text, params.Ptr(), errors);
    printDiagnostics(script.path, errors, diagnostics);
    if (assembly.IsEmpty() && errors.IsEmpty())
        PrintError(script.path + " did not compile, and the compiler gave no diagnostic");
    return assembly;
}

void KeepCompiledAssembly(const CUnicodeString& assemblyPath, const std::string& directory)
{
    const std::filesystem::path assembly = assemblyPath.ToUtf8();
    try {
        std::filesystem::create_directories(directory);
        copyIfPresent(assembly, directory);
        std::filesystem::path symbols = assembly;
        copyIfPresent(symbols.replace_extension(".pdb"), directory);
    } catch (const std::filesystem::filesystem_error& error) {
        throw CToolError("cannot keep the compiled assembly in '" + directory + "': " + error.code().message());
    }
}

} // namespace AmbrelTool

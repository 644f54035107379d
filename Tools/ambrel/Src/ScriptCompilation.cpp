/*
 * Compiles a script in its domain with the settings of the command line, prints the diagnostics,
 * and can keep the result in a directory the user names. CompileScript gathers references,
 * parameters, imports and options into one parameter object, then compiles the text as a whole
 * source or as a procedure body. KeepCompiledAssembly takes the path of the compiled assembly and
 * copies it with its symbols, each by way of a temporary file and a rename.
 */
#include "ScriptCompilation.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "InstallLayout.h"
#include "ScriptLanguage.h"
#include "Text.h"
#include "ToolError.h"

namespace AmbrelTool {
namespace {

using namespace Ambrel;

constexpr const char16_t* HostApiDisplayName = u"Ambrel.Host.dll";
constexpr const char16_t* HostInterfaceNamespace = u"Ambrel.Host";
constexpr const char16_t* HostInterfaceName = u"IHost";

// These types must agree with the VARIANTs that carry the arguments, such as VT_INT for an int.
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
    // VT_DISPATCH alone says nothing of the interface, so the host parameter names its type too.
    if (parameter.type == TParameterType::Host) {
        param.typeNamespace = HostInterfaceNamespace;
        param.typeName = HostInterfaceName;
    }
    return param;
}

// The assembly is named after the script: hello.cs gives hello.dll, standard input stdin.dll.
CUnicodeString assemblyFileName(const CCommandLine& line)
{
    // Only the last extension is dropped: build.test.cs gives build.test.dll.
    return Utf16((line.file == "-" ? std::string("stdin") : std::filesystem::path(line.file).stem().string()) + ".dll");
}

CPtr<ICompilerParams> compilerParams(const CCommandLine& line, const CScript& script, IDotNetSupport& service)
{
    CPtr<ICompilerParams> params = service.CreateCompilerParams(script.language);
    params->SetAssemblyName(assemblyFileName(line));
    // Referenced for each script, since the type of a host parameter comes from this assembly.
    params->AddReferencedAssembly(Utf16(HostApiAssemblyPath()), HostApiDisplayName);
    for (const CReferencedAssembly& reference : line.references)
        params->AddReferencedAssembly(Utf16(reference.path), Utf16(reference.displayName));
    for (const CDeclaredParameter& parameter : line.parameters)
        params->AddScriptParam(scriptParam(parameter));
    // A whole source gets no default imports, but those the user asked for are added below in
    // either case.
    if (!line.wholeSource && line.defaultImports)
        for (const std::string& name : DefaultImports(script.language))
            params->AddImplicitIncludeNamespace(Utf16(name));
    for (const std::string& name : line.imports)
        params->AddImplicitIncludeNamespace(Utf16(name));
    // The options sit on a separate interface. If the object does not offer it, they are passed
    // over without an error and the compiler's own settings stand.
    if (auto* options = dynamic_cast<ICompileOptions*>(params.Ptr())) {
        options->SetUsesCompileCache(!line.noCache);
        options->SetOptimizesCode(line.optimize);
        options->SetCompilesProgram(line.program);
        options->SetLanguageVersion(Utf16(line.languageVersion));
        options->SetNullableContext(Utf16(line.nullable));
        options->SetAllowsUnsafeCode(line.allowUnsafe);
        options->SetUsesJScriptFastMode(!line.noFast);
        options->SetGivesJScriptPrint(true);
        options->SetScriptName(Utf16(script.name));
    }
    return params;
}

bool declaresHost(const CCommandLine& line)
{
    return std::any_of(line.parameters.begin(), line.parameters.end(),
        [](const CDeclaredParameter& parameter) { return parameter.name == "host"; });
}

// The compilers' words for a name that is not declared: C#, VB, JScript.
bool saysHostIsUndeclared(const std::string& message)
{
    // The quoted name is required as well, so a message about some other undeclared name gets no
    // hint.
    return message.find("'host'") != std::string::npos
        && (message.find("does not exist") != std::string::npos || message.find("is not declared") != std::string::npos
            || message.find("has not been declared") != std::string::npos);
}

// As the compilers print them: "FILE(line,col): error CS0103: message", the code left out where there is none,
// the position where the diagnostic has none (a program without a Main that fits, say).
void printDiagnostics(const CCommandLine& line, const std::string& path, const CArray<CCompilerDiagnostic>& errors, std::FILE* out)
{
    // With -p the script has only the parameters given, so `host` needs declaring too.
    const bool hintHost = line.parametersGiven && !line.wholeSource && !declaresHost(line);
    for (const CCompilerDiagnostic& error : errors) {
        std::string message = error.message.ToUtf8();
        if (hintHost && !error.isWarning && saysHostIsUndeclared(message))
            message += " (declare it with -p host:host)";
        // A diagnostic without a code leaves out the space too, so "error" is followed directly by
        // the colon. Line numbers start at 1, and 0 means no position.
        const std::string severity = std::string(error.isWarning ? "warning" : "error") + (error.code.IsEmpty() ? "" : " " + error.code.ToUtf8());
        const std::string position = error.line > 0 ? "(" + std::to_string(error.line) + "," + std::to_string(error.column) + ")" : "";
        std::fprintf(out, "%s%s: %s: %s\n", path.c_str(), position.c_str(), severity.c_str(), message.c_str());
    }
}

// A new file of ours in `directory` (a hidden name with a random end), closed.
std::filesystem::path newTemporaryFile(const std::filesystem::path& directory, const std::filesystem::path& name)
{
    // For hello.dll this is ".hello.dll.XXXXXX". mkstemp replaces the six X's in place and creates
    // the file in the same step, failing if the name is taken, so afterwards the string holds the
    // real name.
    std::string path = (directory / ("." + name.string() + ".XXXXXX")).string();
    const int fd = mkstemp(path.data());
    if (fd < 0)
        throw std::filesystem::filesystem_error("cannot create a file", path, std::error_code(errno, std::generic_category()));
    // The copy opens the file again by its name, so the descriptor is not needed.
    close(fd);
    return path;
}

// Copies to a new file in the directory, then renames it over the target: whatever is at the
// target, a symbolic link included, is replaced, never written through.
void copyIfPresent(const std::filesystem::path& from, const std::filesystem::path& directory)
{
    // A missing source is no error: an assembly may come without a .pdb file.
    if (!std::filesystem::exists(from))
        return;
    // Made in the target directory, because a rename cannot cross file systems and within one it
    // replaces the target in a single step.
    const std::filesystem::path temporary = newTemporaryFile(directory, from.filename());
    try {
        // The temporary file already exists, so without this option the copy would fail.
        std::filesystem::copy_file(from, temporary, std::filesystem::copy_options::overwrite_existing);
        // mkstemp makes a file only its owner can read and write; the source's permissions are set
        // before the file appears under its final name.
        std::filesystem::permissions(temporary, std::filesystem::status(from).permissions());
        std::filesystem::rename(temporary, directory / from.filename());
    } catch (const std::filesystem::filesystem_error&) {
        // With an error code the removal does not throw, so the caller gets the first failure and
        // not one from the cleanup.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw;
    }
}

} // namespace

CUnicodeString CompileScript(const CCommandLine& line, const CScript& script, IDotNetSupport& service, IDomain& domain,
    std::FILE* diagnostics)
{
    const CPtr<ICompilerParams> params = compilerParams(line, script, service);
    CArray<CCompilerDiagnostic> errors;
    // A cast to a reference: a domain without this interface throws std::bad_cast here.
    auto& coded = dynamic_cast<IDiagnosticCodes&>(domain);
    const CUnicodeString assembly = line.wholeSource ? coded.CompileAssemblyWithCodes(script.text, params.Ptr(), errors)
                                                     : coded.CompileProcedureWithCodes(script.text, params.Ptr(), errors);
    // Printed whatever the outcome, so warnings show for a script that did compile.
    printDiagnostics(line, script.path, errors, diagnostics);
    // An empty path means that nothing was compiled. Without this message such a failure could
    // pass in silence.
    if (assembly.IsEmpty() && errors.IsEmpty())
        PrintError(script.path + " did not compile, and the compiler gave no diagnostic");
    return assembly;
}

// Creates the directory and its parents if missing, and replaces files of the same names. If the
// symbols fail to copy, the assembly already copied stays.
void KeepCompiledAssembly(const CUnicodeString& assemblyPath, const std::string& directory)
{
    const std::filesystem::path assembly = assemblyPath.ToUtf8();
    try {
        std::filesystem::create_directories(directory);
        copyIfPresent(assembly, directory);
        // A copy, because replace_extension changes the path it is called on: hello.dll becomes
        // hello.pdb here.
        std::filesystem::path symbols = assembly;
        copyIfPresent(symbols.replace_extension(".pdb"), directory);
    } catch (const std::filesystem::filesystem_error& error) {
        throw CToolError("cannot keep the compiled assembly in '" + directory + "': " + error.code().message());
    }
}

} // namespace AmbrelTool

// What the user asked for on the command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <Ambrel/DotNetSupport.h>

namespace AmbrelTool {

enum class TCommand { Help, Version, Check, Run, Info, CompileServer };

enum class TParameterType { String, Int, Bool, Object, Host };

// One `-p NAME:TYPE`.
struct CDeclaredParameter {
    std::string name;
    TParameterType type = TParameterType::String;
};

// One `-r PATH[=DISPLAY]`; the display name may be empty.
struct CReferencedAssembly {
    std::string path;
    std::string displayName;
};

// One package directive: "Name@Version" as written, and where.
struct CPackageDirective {
    std::string text;
    int line = 0;
    int column = 0;
};

// What changes the compile goes to the compile server too (ServerRequest.cpp).
struct CCommandLine {
    TCommand command = TCommand::Help;
    // The script (check, run; "-" for standard input), the assembly (info) or the socket (compile-server).
    std::string file;
    // The positional arguments after the script (run).
    std::vector<std::string> arguments;
    // From --lang; otherwise the file's extension decides.
    std::optional<Ambrel::TDotNetLanguage> language;
    // --assembly or --program: the file is a whole source; otherwise it is a procedure body.
    bool wholeSource = false;
    // --program, or a file that reads as one: the whole source is a program, run through its Main.
    bool program = false;
    // --procedure, --assembly or --program: the form is not told from the file.
    bool formGiven = false;
    std::vector<CReferencedAssembly> references;
    // In order. Without -p a procedure has one `host` parameter, and a whole source those
    // its Main.Execute declares.
    std::vector<CDeclaredParameter> parameters;
    bool parametersGiven = false;
    std::vector<std::string> imports;
    // Procedures import the language's usual namespaces unless --no-default-imports.
    bool defaultImports = true;
    // Classes whose static Initialize receives the host object before the script runs.
    std::vector<std::string> staticObjects;
    // --no-cache: the compile cache neither answers nor keeps this compilation.
    bool noCache = false;
    // --no-server: the compile server is neither asked nor started.
    bool noServer = false;
    // --optimize: optimized code; a failure names the nearest line the optimizer kept.
    bool optimize = false;
    // From the script's "#:property" lines: empty or false leaves the compiler's default.
    std::string languageVersion;
    std::string nullable;
    bool allowUnsafe = false;
    // From the script's "#:package" lines, in order.
    std::vector<CPackageDirective> packages;
    // --no-fast: JScript outside fast mode (undeclared names are globals).
    bool noFast = false;
    // Empty: the compiled assembly is not kept.
    std::string outputDirectory;
    // run: the script is interrupted after this many seconds; 0, without --timeout, gives no limit.
    double timeoutSeconds = 0;
};

// The arguments after the program name. Throws a CToolError for a usage error.
CCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// A script whose form the command line leaves open (no --procedure, --assembly, --program or -p) is a
// program when its text reads as one. A procedure without -p gets its one `host` parameter.
void SettleScriptForm(CCommandLine& line, Ambrel::TDotNetLanguage language, const std::string& text);

// The name by which -p gives the type: "string", "int", ...
const char* ParameterTypeName(TParameterType type);

// "n:int host:host", in order.
std::string ParameterList(const std::vector<CDeclaredParameter>& parameters);

} // namespace AmbrelTool

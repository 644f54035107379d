// What the user asked for on the command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <Ambrel/DotNetSupport.h>

namespace AmbrelTool {

enum class TCommand { Help, Version, Check, Run, Info };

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

struct CCommandLine {
    TCommand command = TCommand::Help;
    // The script (check, run; "-" for standard input) or the assembly (info).
    std::string file;
    // The positional arguments after the script (run).
    std::vector<std::string> arguments;
    // From --lang; otherwise the file's extension decides.
    std::optional<Ambrel::TDotNetLanguage> language;
    // --assembly: the file is a whole source; otherwise it is a procedure body.
    bool wholeSource = false;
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
    // --optimize: optimized code; a failure names the nearest line the optimizer kept.
    bool optimize = false;
    // --no-fast: JScript outside fast mode (undeclared names are globals).
    bool noFast = false;
    // Empty: the compiled assembly is not kept.
    std::string outputDirectory;
    // run: the script is interrupted after this many seconds; 0, without --timeout, gives no limit.
    double timeoutSeconds = 0;
};

// The arguments after the program name. Throws a CToolError for a usage error.
CCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The name by which -p gives the type: "string", "int", ...
const char* ParameterTypeName(TParameterType type);

// "n:int host:host", in order.
std::string ParameterList(const std::vector<CDeclaredParameter>& parameters);

} // namespace AmbrelTool

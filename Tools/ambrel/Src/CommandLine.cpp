/*
 * Turns the arguments into a CCommandLine, and later completes it with what only the script's text
 * can tell. ParseCommandLine picks the command, lets parseOptions read up to the file, takes what
 * follows as the script's arguments and then checks the combination. Option names are looked up in
 * two tables, flags first, whose functions write straight into the CCommandLine. SettleScriptForm
 * is a second step for once the language and text are known; it relies on formGiven and
 * parametersGiven as the parse left them. Wrong usage is thrown as a UsageError.
 */
#include "CommandLine.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <stdexcept>
#include <string>
#include <utility>

#include "ProgramForm.h"
#include "ScriptLanguage.h"
#include "ToolError.h"

namespace AmbrelTool {
namespace {

struct CParameterTypeName {
    const char* name;
    TParameterType type;
};

// Both lookups, name to type and type to name, read these rows. A new TParameterType needs a row
// and a larger array size; without a row -p rejects its name and ParameterTypeName gives "?".
constexpr std::array<CParameterTypeName, 5> ParameterTypes = { {
    { "string", TParameterType::String },
    { "int", TParameterType::Int },
    { "bool", TParameterType::Bool },
    { "object", TParameterType::Object },
    { "host", TParameterType::Host },
} };

// The match is exact, so "Int" fails, and so does the empty type of "n:". `option` is the whole
// NAME:TYPE text and serves the message only.
TParameterType parameterTypeByName(const std::string& name, const std::string& option)
{
    for (const CParameterTypeName& item : ParameterTypes)
        if (name == item.name)
            return item.type;
    throw UsageError("unknown parameter type '" + name + "' in '-p " + option + "': use string, int, bool, object or host");
}

// Letters, digits and _, not starting with a digit; bytes beyond ASCII count as letters.
bool isIdentifier(const std::string& name)
{
    // The parameter is unsigned so that UTF-8 bytes compare as 0x80 and above, and because
    // std::isalpha is undefined for negative values.
    const auto isLetter = [](unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; };
    // The test for an empty name has to come first, as name[0] is read next.
    return !name.empty() && isLetter(static_cast<unsigned char>(name[0]))
        && std::all_of(name.begin(), name.end(), [&](unsigned char c) { return isLetter(c) || std::isdigit(c); });
}

CDeclaredParameter parseParameter(const std::string& text)
{
    // The first colon splits: "n:int" gives n and int, while "a:b:int" leaves "b:int", which is no
    // type.
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0)
        throw UsageError("'-p " + text + "' is not NAME:TYPE");
    const std::string name = text.substr(0, colon);
    if (!isIdentifier(name))
        throw UsageError("'" + name + "' in '-p " + text
            + "' is not a parameter name: use letters, digits and _, not starting with a digit");
    return { name, parameterTypeByName(text.substr(colon + 1), text) };
}

// A positive number of seconds, at most a day.
double parseTimeout(const std::string& text)
{
    constexpr double Day = 24 * 60 * 60;
    size_t used = 0;
    double seconds = 0;
    try {
        // `used` receives how many characters made up the number: 3 for "1.5", but 1 for "5s",
        // which the size comparison below then rejects.
        seconds = std::stod(text, &used);
    } catch (const std::exception&) {
        // std::stod throws both for text without a number and for one out of range; 0 sends both
        // to the message below.
        used = 0;
    }
    // Written as !(seconds > 0) so that NaN fails too, since every comparison with NaN is false.
    // Infinity fails as more than a day; 86400 itself passes. As 0 is rejected, a timeoutSeconds
    // of 0 can stand for "no --timeout".
    if (used == 0 || used != text.size() || !(seconds > 0) || seconds > Day)
        throw UsageError("'--timeout " + text + "' is not a number of seconds between 0 and 86400");
    return seconds;
}

// The first '=' ends the path: "a.dll=A" gives a.dll and A. "a.dll=" gives an empty display name,
// the same as "a.dll" alone.
CReferencedAssembly parseReference(const std::string& text)
{
    const size_t equals = text.find('=');
    if (equals == 0 || text.empty())
        throw UsageError("'-r " + text + "' is not PATH[=DISPLAY]");
    if (equals == std::string::npos)
        return { text, {} };
    return { text.substr(0, equals), text.substr(equals + 1) };
}

using TValueOption = std::function<void(CCommandLine&, const std::string&)>;
using TFlagOption = std::function<void(CCommandLine&)>;

// Options that may repeat append to their list and keep the order given; for --lang, -o and
// --timeout the last one wins. The map is built on the first call and then shared, so iterators
// from separate calls can be compared.
const std::map<std::string, TValueOption>& valueOptions()
{
    static const TValueOption addStaticObject = [](CCommandLine& line, const std::string& value) {
        line.staticObjects.push_back(value);
    };
    static const std::map<std::string, TValueOption> options = {
        { "--lang", [](CCommandLine& line, const std::string& value) { line.language = LanguageByName(value); } },
        { "-r", [](CCommandLine& line, const std::string& value) { line.references.push_back(parseReference(value)); } },
        { "-p", [](CCommandLine& line, const std::string& value) { line.parameters.push_back(parseParameter(value)); } },
        { "-i", [](CCommandLine& line, const std::string& value) { line.imports.push_back(value); } },
        { "-o", [](CCommandLine& line, const std::string& value) { line.outputDirectory = value; } },
        { "--timeout", [](CCommandLine& line, const std::string& value) { line.timeoutSeconds = parseTimeout(value); } },
        { "-s", addStaticObject },
        { "--static", addStaticObject },
    };
    return options;
}

// Sets all three fields together, so that the last form option wins: "--program --procedure"
// leaves neither wholeSource nor program set. formGiven keeps SettleScriptForm from judging the
// text.
void setForm(CCommandLine& line, bool wholeSource, bool program)
{
    line.wholeSource = wholeSource;
    line.program = program;
    line.formGiven = true;
}

const std::map<std::string, TFlagOption>& flagOptions()
{
    static const TFlagOption showHelp = [](CCommandLine& line) { line.command = TCommand::Help; };
    static const std::map<std::string, TFlagOption> options = {
        { "--procedure", [](CCommandLine& line) { setForm(line, false, false); } },
        { "--assembly", [](CCommandLine& line) { setForm(line, true, false); } },
        { "--program", [](CCommandLine& line) { setForm(line, true, true); } },
        { "--no-default-imports", [](CCommandLine& line) { line.defaultImports = false; } },
        { "--no-cache", [](CCommandLine& line) { line.noCache = true; } },
        { "--no-server", [](CCommandLine& line) { line.noServer = true; } },
        { "--optimize", [](CCommandLine& line) { line.optimize = true; } },
        { "--no-fast", [](CCommandLine& line) { line.noFast = true; } },
        { "-h", showHelp },
        { "--help", showHelp },
    };
    return options;
}

// "--name=value" as two arguments; everything else as it is.
std::pair<std::string, std::optional<std::string>> splitInlineValue(const std::string& argument)
{
    const size_t equals = argument.find('=');
    // Only long options split: "--timeout=5" becomes "--timeout" and "5", but "-o=out" stays whole
    // and is then unknown. "--lang=" yields an empty value, which differs from no value at all.
    if (argument.rfind("--", 0) != 0 || equals == std::string::npos)
        return { argument, std::nullopt };
    return { argument.substr(0, equals), argument.substr(equals + 1) };
}

// Asked of the first argument only. After a command, -h and --help are found as flags, and a plain
// "help" is taken as the file.
bool isHelp(const std::string& argument)
{
    return argument == "-h" || argument == "--help" || argument == "help";
}

TCommand commandByName(const std::string& name)
{
    if (name == "check")
        return TCommand::Check;
    if (name == "run")
        return TCommand::Run;
    if (name == "info")
        return TCommand::Info;
    if (name == "compile-server")
        return TCommand::CompileServer;
    if (name == "--version" || name == "version")
        return TCommand::Version;
    // The leading dash only decides which message the user gets.
    if (!name.empty() && name[0] == '-')
        throw UsageError("unknown option '" + name + "'");
    throw UsageError("unknown command '" + name + "'");
}

// Reads the options up to the file; returns the position of the file.
size_t parseOptions(const std::vector<std::string>& arguments, size_t position, CCommandLine& line)
{
    while (position < arguments.size()) {
        const std::string& argument = arguments[position];
        // Skipping "--" lets a file name start with a dash: "run -- -a.cs" runs -a.cs.
        if (argument == "--")
            return position + 1;
        // A lone "-" is the file (standard input), not an option; an empty argument ends the
        // options too.
        if (argument.size() < 2 || argument[0] != '-')
            return position;
        const auto [name, inlineValue] = splitInlineValue(argument);
        if (const auto flag = flagOptions().find(name); flag != flagOptions().end()) {
            if (inlineValue)
                throw UsageError("option '" + name + "' takes no value");
            flag->second(line);
            // Help ends the reading at once, so mistakes after it go unreported. ParseCommandLine
            // returns on Help without using the position.
            if (line.command == TCommand::Help)
                return arguments.size();
            ++position;
            continue;
        }
        const auto option = valueOptions().find(name);
        if (option == valueOptions().end())
            throw UsageError("unknown option '" + name + "'");
        if (inlineValue) {
            option->second(line, *inlineValue);
            ++position;
            continue;
        }
        if (position + 1 >= arguments.size())
            throw UsageError("option '" + name + "' needs a value");
        // The next argument is the value whatever it looks like: "-o --no-cache" names a directory
        // "--no-cache".
        option->second(line, arguments[position + 1]);
        position += 2;
    }
    // Reached when the options use up all arguments; the file then stays empty and
    // checkCommandShape reports it.
    return position;
}

// Judges by fields that differ from their defaults, not by the arguments themselves. The test of
// timeoutSeconds works because parseTimeout never returns 0.
bool hasOptions(const CCommandLine& line)
{
    return line.language || line.formGiven || !line.defaultImports || !line.references.empty() || !line.parameters.empty() || !line.imports.empty()
        || !line.staticObjects.empty() || !line.outputDirectory.empty() || line.timeoutSeconds > 0;
}

// Needs the file and the arguments already filled in. The first broken rule is the one reported.
void checkCommandShape(const CCommandLine& line, const char* commandName)
{
    if (line.file.empty())
        throw UsageError(std::string("ambrel ") + commandName + " needs a file");
    // Options after the file end up here as well: "check a.cs --optimize" reports '--optimize' as
    // unexpected.
    if (line.command != TCommand::Run && !line.arguments.empty())
        throw UsageError(std::string("ambrel ") + commandName + " takes one file, and its options go before it; unexpected '"
            + line.arguments.front() + "'");
    if (line.command == TCommand::Info && hasOptions(line))
        throw UsageError("ambrel info takes no options");
    // At this point wholeSource can come only from --assembly or --program; the text has not been
    // looked at.
    if (line.wholeSource && !line.imports.empty())
        throw UsageError("-i applies to procedures only: a whole source imports its namespaces itself");
    if (line.file == "-" && !line.language)
        throw UsageError("a script read from standard input ('-') needs --lang cs|vb|js");
    if (line.command == TCommand::Check && !line.staticObjects.empty())
        throw UsageError("ambrel check runs nothing: --static applies to run only");
    if (line.command == TCommand::Check && line.timeoutSeconds > 0)
        throw UsageError("ambrel check runs nothing: --timeout applies to run only");
}

} // namespace

CCommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    CCommandLine line;
    if (arguments.empty())
        throw UsageError("missing command");
    // A fresh CCommandLine already has the command Help.
    if (isHelp(arguments[0]))
        return line;
    line.command = commandByName(arguments[0]);
    if (line.command == TCommand::Version) {
        if (arguments.size() > 1)
            throw UsageError("ambrel --version takes nothing more; unexpected '" + arguments[1] + "'");
        return line;
    }
    // Started by the tool itself: `ambrel compile-server SOCKET STARTER`, STARTER the starting tool's process id.
    if (line.command == TCommand::CompileServer) {
        // Digits only, so a sign is refused too; the id is passed on as text.
        if (arguments.size() != 3 || arguments[2].empty() || arguments[2].find_first_not_of("0123456789") != std::string::npos)
            throw UsageError("ambrel compile-server takes a socket path and a process id");
        line.file = arguments[1];
        line.arguments = { arguments[2] };
        return line;
    }
    // Points into `arguments`, which outlives its use here.
    const char* commandName = arguments[0].c_str();
    size_t position = parseOptions(arguments, 1, line);
    if (line.command == TCommand::Help)
        return line;
    // For "run --optimize a.cs x y" parseOptions returns 2, the file is a.cs, and the script's
    // arguments start at 3 with x.
    if (position < arguments.size())
        line.file = arguments[position++];
    // "FILE -- a b" passes a and b, as "FILE a b" does.
    if (position < arguments.size() && arguments[position] == "--")
        ++position;
    line.arguments.assign(arguments.begin() + static_cast<std::ptrdiff_t>(position), arguments.end());
    checkCommandShape(line, commandName);
    // Recorded now because SettleScriptForm may add a host parameter, after which a filled list no
    // longer proves that -p was given.
    line.parametersGiven = !line.parameters.empty();
    if (line.program && line.parametersGiven)
        throw UsageError("-p applies to procedures and whole sources: a program takes its arguments as args");
    return line;
}

std::string ParameterList(const std::vector<CDeclaredParameter>& parameters)
{
    std::string list;
    // The list is empty only before the first item, which therefore gets no space in front.
    for (const CDeclaredParameter& parameter : parameters)
        list += (list.empty() ? "" : " ") + parameter.name + ":" + ParameterTypeName(parameter.type);
    return list;
}

const char* ParameterTypeName(TParameterType type)
{
    for (const CParameterTypeName& item : ParameterTypes)
        if (item.type == type)
            return item.name;
    return "?";
}

// Call it once per command line: parametersGiven stays false, so a second call would give a
// procedure a second host parameter.
void SettleScriptForm(CCommandLine& line, Ambrel::TDotNetLanguage language, const std::string& text)
{
    if (line.program && language == Ambrel::DNL_JScript)
        throw UsageError("--program applies to C# and VB: JScript has no program form");
    // Giving -p also rules out the look at the text: without a form option such a script stays a
    // procedure.
    if (!line.formGiven && !line.parametersGiven && IsProgram(language, text))
        setForm(line, true, true);
    // A whole source without -p runs with the parameters its Main.Execute declares.
    if (!line.parametersGiven && !line.wholeSource)
        line.parameters.push_back({ "host", TParameterType::Host });
}

} // namespace AmbrelTool

/*
 * Carries out the commands check, run, info and --version. Check and Run start alike: read the
 * script, take its directives, settle its form, get its packages, create a domain and compile. Run
 * then loads the result, fits the arguments to its parameters, executes it and has the domain
 * release the host object. Many locals depend on their order of declaration, since later ones use
 * earlier ones until they are destroyed. A script that does not compile gives EC_ScriptErrors;
 * other trouble may leave as a CToolError.
 */
#include "Commands.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "Component.h"
#include "DependencyResolver.h"
#include "ExitSignals.h"
#include "FailureReport.h"
#include "HostObject.h"
#include "InstallLayout.h"
#include "PackageRestore.h"
#include "Probe.h"
#include "ScriptArguments.h"
#include "ScriptCompilation.h"
#include "ScriptDirectives.h"
#include "ScriptFile.h"
#include "ScriptWarnings.h"
#include "ServerCompile.h"
#include "Text.h"
#include "TimeLimit.h"
#include "ToolError.h"

namespace AmbrelTool {
namespace {

using namespace Ambrel;

constexpr const char16_t* DomainName = u"ambrel";

// Called only after a successful compile, when the path is not empty.
void keepIfAsked(const CCommandLine& line, const CUnicodeString& assembly)
{
    if (!line.outputDirectory.empty())
        KeepCompiledAssembly(assembly, line.outputDirectory);
}

// The files the script domain may ask for: the host interface, the packages' run-time assemblies
// (ahead of the reference assemblies a package compiles against) and the references given as files.
std::vector<std::string> dependencyFiles(const CCommandLine& line, const CPackageAssets& packages)
{
    // A reference that is not an existing file, such as a bare assembly name, is left out. The
    // check uses an error_code, so a path that cannot be examined is skipped instead of throwing.
    std::vector<std::string> files = { HostApiAssemblyPath() };
    files.insert(files.end(), packages.runtime.begin(), packages.runtime.end());
    for (const CReferencedAssembly& reference : line.references) {
        std::error_code error;
        if (std::filesystem::is_regular_file(reference.path, error))
            files.push_back(std::filesystem::absolute(reference.path).string());
    }
    return files;
}

// Passes the path whole and in parts: for /tmp/x/a.dll also "a.dll" and "/tmp/x".
CPtr<IAssembly> loadCompiled(IDomain& domain, const CUnicodeString& path)
{
    const std::filesystem::path file = path.ToUtf8();
    return domain.LoadAssemblyNoLock(path, Utf16(file.filename().string()), Utf16(file.parent_path().string()));
}

void reportFailure(const CScript& script, const CFailureText& failure)
{
    std::fputs(FailureReport(script, failure, "error").c_str(), stderr);
}

// Initialises the static objects, runs Main.Execute and then the ProcessExit handlers, within the time
// --timeout gives; what the script throws is reported here, at the script's line. A number Execute
// returns is the exit code of a script that succeeded; without one, its Environment.ExitCode.
int execute(IAssembly& assembly, const CCommandLine& line, const CScript& script, const CArray<CComVariant>& arguments,
    IDispatch* host, CProbe& probe)
{
    // "%g" prints 5 as "5" and 1.5 as "1.5"; its short output fits the buffer with room to spare.
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", line.timeoutSeconds);
    // Built before the script starts, because the limit takes the text along and the catch below
    // prints the same one.
    const std::string report = line.file + ": the script was interrupted after " + seconds + " s\n";
    // Stands outside the try so that the catch can ask it. Its span covers the static objects,
    // Execute and the exit handlers together.
    CTimeLimit limit(*assembly.ParentDomain(), line.timeoutSeconds, report);
    // Optional, to tell a returned 0 from no number: if Execute returns 0 while
    // Environment.ExitCode is 3, the result is 0; if it returns none, the result is 3.
    std::optional<int32_t> number;
    try {
        // Goes in command-line order. A missing class ends the run before Execute, though the
        // classes named ahead of it have been initialised by then.
        for (const std::string& name : line.staticObjects) {
            if (!assembly.InitializeStaticObject(Utf16(name), host)) {
                PrintError(line.file + " has no class '" + name + "' to initialise");
                return EC_ScriptErrors;
            }
        }
        int32_t returned = 0;
        if (dynamic_cast<IExecuteResult&>(assembly).ExecuteForResult(arguments, returned))
            number = returned;
        // Inside the same try, so a handler that throws makes the run EC_ScriptFailed even when
        // Execute returned a number. When Execute itself throws, this call is skipped.
        probe.RunProcessExitHandlers();
    } catch (Kovra::CException* exception) {
        const CFailureText failure = TakeFailureText(exception);
        // An interruption arrives as an exception like the script's own, and Expired tells them
        // apart. Once the limit has expired only the report is printed and the failure text is
        // dropped.
        limit.Stop();
        if (limit.Expired()) {
            std::fputs(report.c_str(), stderr);
            return EC_Interrupted;
        }
        reportFailure(script, failure);
        return EC_ScriptFailed;
    }
    // Read after the exit handlers, so an exit code they set still counts.
    return number ? *number : probe.ScriptExitCode();
}

// A signal runs the script's ProcessExit handlers too, while the script may still run.
CExitOnSignal exitHandlersOnSignal(const CScript& script, CProbe& probe)
{
    // Holds references: script and probe must outlive the returned object. Run declares it after
    // both, so it is destroyed first.
    return CExitOnSignal([&script, &probe] {
        try {
            probe.RunProcessExitHandlers();
        } catch (Kovra::CException* exception) {
            // Reported here, so that the exception does not leave the callback.
            reportFailure(script, TakeFailureText(exception));
        }
    });
}

// The script domain lets go of every reference it took on the host object. A failure to do so is
// reported, and decides the exit code only when the script itself succeeded.
int releaseHost(IDomain& domain, IDispatch* host, int scriptResult)
{
    // The array holds a reference of its own on the host while the domain releases its references.
    CArray<CComPtr<IUnknown>> objects;
    objects.Add(CComPtr<IUnknown>(host));
    try {
        domain.ReleaseCOMObjects(objects);
        return scriptResult;
    } catch (Kovra::CException* exception) {
        PrintError("cannot release the host object: " + TakeMessage(exception));
        // A script that returned 3 still gives 3; only EC_Success turns into EC_Usage.
        return scriptResult == EC_Success ? EC_Usage : scriptResult;
    }
}

// Names do not count: "n:int" matches "count:int". Lists of different length are unequal, as
// std::equal gets both ends.
bool sameTypes(const std::vector<CDeclaredParameter>& left, const std::vector<CDeclaredParameter>& right)
{
    return std::equal(left.begin(), left.end(), right.begin(), right.end(),
        [](const CDeclaredParameter& a, const CDeclaredParameter& b) { return a.type == b.type; });
}

// A procedure has the parameters the command line declares; a whole source those of its own
// Main.Execute, which -p, when given, must match.
std::vector<CDeclaredParameter> runParameters(const CCommandLine& line, CProbe& probe, const IAssembly& assembly)
{
    if (!line.wholeSource)
        return line.parameters;
    // Asks the compiled assembly, so it can be called only once that is loaded.
    std::vector<CDeclaredParameter> entry = probe.EntryParameters(assembly);
    if (line.parametersGiven && !sameTypes(entry, line.parameters))
        throw UsageError(line.file + ": Main.Execute takes (" + ParameterList(entry) + "), but -p declares ("
            + ParameterList(line.parameters) + ")");
    // With -p the types are equal by now, and the names are those of the command line.
    return line.parametersGiven ? line.parameters : entry;
}

void printIdentity(const IAssemblyInfo& info)
{
    // An assembly without a strong name has an empty token, printed as "(none)".
    const CUnicodeString token = info.PublicKeyToken();
    std::printf("full name: %s\n", info.FullName().ToUtf8().c_str());
    std::printf("name: %s\n", info.InternalName().ToUtf8().c_str());
    std::printf("version: %d.%d\n", info.MajorVersion(), info.MinorVersion());
    std::printf("public key token: %s\n", token.IsEmpty() ? "(none)" : token.ToUtf8().c_str());
}

} // namespace

// Takes the command line by value because the directives and SettleScriptForm complete it.
int Check(CCommandLine line)
{
    CScript script = ReadScript(line.file, line.language);
    if (!TakeDirectives(line, script, stdout))
        return EC_ScriptErrors;
    SettleScriptForm(line, script.language, script.text.ToUtf8());
    CScriptPackages packages(line);
    // Set up before the component is created and finished just before CompileScript, which can
    // then find the server's result in the compile cache. CompileScript runs in either case, as it
    // is what prints the diagnostics.
    CServerCompile serverCompile(line, script);
    const CComponent component;
    packages.Take(script, component.Service());
    const CPtr<IDomain> domain = component.Service().CreateDomain(DomainName);
    serverCompile.Finish();
    const CUnicodeString assembly = CompileScript(line, script, component.Service(), *domain, stdout);
    // An empty path means that the script did not compile.
    if (assembly.IsEmpty())
        return EC_ScriptErrors;
    keepIfAsked(line, assembly);
    return EC_Success;
}

int Version()
{
    // The runtime's description is asked for through a probe in a domain, so even this command
    // starts the component and gives the domain a resolver that knows the host interface.
    const CComponent component;
    const CDependencyResolver resolver({ HostApiAssemblyPath() });
    const CPtr<IDomain> domain = component.Service().CreateDomain(DomainName);
    domain->SetAssemblyResolveCallback(&resolver);
    std::printf("ambrel %s\n%s\n", AMBREL_VERSION, CProbe(*domain).RuntimeDescription().c_str());
    return EC_Success;
}

// Follows Check up to the compile, but sends the diagnostics to standard error.
int Run(CCommandLine line)
{
    CScript script = ReadScript(line.file, line.language);
    if (!TakeDirectives(line, script, stderr))
        return EC_ScriptErrors;
    SettleScriptForm(line, script.language, script.text.ToUtf8());
    CScriptPackages packages(line);
    CServerCompile serverCompile(line, script);
    const CScriptWarnings warnings(script);
    const CComPtr<IDispatch> host = CHostObject::Create(line.arguments);
    const CComponent component;
    // Has to come before the resolver, whose file list includes the packages' run-time assemblies.
    const CPackageAssets& assets = packages.Take(script, component.Service());
    // Declared before the domain: the domain calls it until the domain is gone.
    const CDependencyResolver resolver(dependencyFiles(line, assets));
    const CPtr<IDomain> domain = component.Service().CreateDomain(DomainName);
    domain->SetAssemblyResolveCallback(&resolver);
    serverCompile.Finish();
    const CUnicodeString path = CompileScript(line, script, component.Service(), *domain, stderr);
    if (path.IsEmpty())
        return EC_ScriptErrors;
    keepIfAsked(line, path);
    const CPtr<IAssembly> assembly = loadCompiled(*domain, path);
    // Checked before the probe or the arguments are touched, so a source without an entry point
    // gets this message and not a later failure.
    if (!assembly->IsExecutable())
        throw CToolError(line.file + " has no class Main with a public static method Execute", EC_ScriptErrors);
    CProbe probe(*domain);
    // Comes after the load because a whole source's parameters are read from its assembly.
    const CArray<CComVariant> arguments = ScriptArguments(runParameters(line, probe, *assembly), line.arguments, host);
    probe.TakeIdentity(line.file, line.arguments);
    // Set up last before the script starts: a signal during the compile runs no script handlers.
    const CExitOnSignal onSignal = exitHandlersOnSignal(script, probe);
    // execute is an argument here, so it finishes before releaseHost begins, and the domain still
    // exists for both.
    return releaseHost(*domain, host, execute(*assembly, line, script, arguments, host, probe));
}

int Info(const CCommandLine& line)
{
    // Comes first, so that an unreadable file is not reported as "not an assembly".
    RequireReadableFile(line.file);
    const CComponent component;
    CPtr<IAssemblyInfo> info;
    try {
        // Only a CDotNetException from this call is turned into "is not an assembly"; anything
        // else passes through.
        info = component.Service().GetAssemblyInfo(Utf16(std::filesystem::absolute(line.file).string()));
    } catch (CDotNetException* exception) {
        const std::string message = TakeMessage(exception);
        throw CToolError(line.file + " is not an assembly: " + message, EC_ScriptErrors);
    }
    printIdentity(*info);
    return EC_Success;
}

} // namespace AmbrelTool

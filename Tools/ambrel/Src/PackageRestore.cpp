/*
 * Gets the assemblies of a script's packages, either from a lock file that still holds or by a
 * restore in a domain of its own, and adds the compile ones to the command line's references. The
 * constructor tries the lock; when that gives nothing, Take runs the restore, so the references
 * are complete only after Take. Both ways build the lock path from the same requests and
 * directory, so the path handed to the restore is the one looked up on the next run.
 */
#include "PackageRestore.h"

#include <filesystem>

#include "DependencyResolver.h"
#include "InstallLayout.h"
#include "ToolError.h"
#include "ToolQuestion.h"

namespace AmbrelTool {
namespace {

using namespace Ambrel;

constexpr const char16_t* RestoreDomainName = u"ambrel-packages";

std::string scriptDirectory(const std::string& file)
{
    // A script from standard input has no path, so the current directory stands in for its own.
    // The normalising works on the text alone and resolves no symbolic links.
    const std::filesystem::path directory
        = file == "-" ? std::filesystem::current_path() : std::filesystem::absolute(file).parent_path();
    return directory.lexically_normal().string();
}

void referencePackages(CCommandLine& line, const CPackageAssets& packages)
{
    // Appends without looking for duplicates, so it must run once per command line.
    for (const std::string& path : packages.compile)
        line.references.push_back({ path, std::filesystem::path(path).filename().string() });
}

std::vector<std::string> requestsOf(const CCommandLine& line)
{
    std::vector<std::string> requests;
    for (const CPackageDirective& package : line.packages)
        requests.push_back(package.text);
    return requests;
}

// The host interface, then the package assembly and the libraries beside it.
std::vector<std::string> restoreFiles(const std::string& packagesAssembly)
{
    std::vector<std::string> files = { HostApiAssemblyPath() };
    // The order of the entries is unspecified, and the extension must be ".dll" in lower case.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(packagesAssembly).parent_path()))
        if (entry.path().extension() == ".dll")
            files.push_back(entry.path().string());
    return files;
}

std::string restore(const CScript& script, const std::string& directory, const std::string& lockPath,
    const std::vector<std::string>& requests, IDotNetSupport& service)
{
    const std::string assemblyPath = PackagesAssemblyPath();
    // Declared before the domain: the domain calls it until the domain is gone.
    const CDependencyResolver resolver(restoreFiles(assemblyPath));
    const CPtr<IDomain> domain = service.CreateDomain(RestoreDomainName);
    // Set before the load below, so that what the package assembly depends on can be found.
    domain->SetAssemblyResolveCallback(&resolver);
    // The first three arguments are told by position; the requests, of any number, follow them.
    std::vector<std::string> arguments = { script.path, directory, lockPath };
    arguments.insert(arguments.end(), requests.begin(), requests.end());
    const CPtr<IAssembly> assembly = LoadToolAssembly(*domain, assemblyPath);
    // Only a failure of the restore itself is reworded here; one from loading the assembly passes
    // through as it is.
    try {
        return AskToolAssembly(*domain, *assembly, "restore", std::move(arguments));
    } catch (Kovra::CException* exception) {
        throw CToolError(script.path + ": cannot restore its packages: " + TakeMessage(exception), EC_ScriptErrors);
    }
}

// The lock's assets while they hold, or none.
std::optional<CPackageAssets> lockedPackages(const CCommandLine& line)
{
    const std::vector<std::string> requests = requestsOf(line);
    return ReadPackageLock(PackageLockPath(requests, scriptDirectory(line.file)), requests);
}

CPackageAssets restorePackages(const CCommandLine& line, const CScript& script, IDotNetSupport& service)
{
    const std::vector<std::string> requests = requestsOf(line);
    const std::string directory = scriptDirectory(line.file);
    const std::string lockPath = PackageLockPath(requests, directory);
    // The answer is itself the lock's text, so it is parsed directly and the file is not read
    // back.
    const std::optional<CPackageAssets> restored = ParsePackageLock(restore(script, directory, lockPath, requests, service), requests);
    if (!restored)
        throw CToolError(script.path + ": the restore of its packages gave no complete record", EC_ScriptErrors);
    return *restored;
}

} // namespace

// Without package lines the assets are an empty record, not none, so Take has nothing to restore.
// With --no-cache they are none, which makes Take restore. The command line is changed here and
// kept by reference, so it must outlive this object.
CScriptPackages::CScriptPackages(CCommandLine& line)
    : line(line)
    , assets(line.packages.empty() ? CPackageAssets() : line.noCache ? std::optional<CPackageAssets>() : lockedPackages(line))
{
    if (assets)
        referencePackages(line, *assets);
}

const CPackageAssets& CScriptPackages::Take(const CScript& script, IDotNetSupport& service)
{
    if (!assets) {
        // Once set, later calls return the same assets and add no reference twice. If the restore
        // throws, they stay none and the next call tries again.
        assets = restorePackages(line, script, service);
        referencePackages(line, *assets);
    }
    return *assets;
}

} // namespace AmbrelTool

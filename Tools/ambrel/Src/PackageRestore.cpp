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
    const std::filesystem::path directory
        = file == "-" ? std::filesystem::current_path() : std::filesystem::absolute(file).parent_path();
    return directory.lexically_normal().string();
}

// The host interface, then the package assembly and the libraries beside it.
std::vector<std::string> restoreFiles(const std::string& packagesAssembly)
{
    std::vector<std::string> files = { HostApiAssemblyPath() };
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
    domain->SetAssemblyResolveCallback(&resolver);
    std::vector<std::string> arguments = { script.path, directory, lockPath };
    arguments.insert(arguments.end(), requests.begin(), requests.end());
    const CPtr<IAssembly> assembly = LoadToolAssembly(*domain, assemblyPath);
    try {
        return AskToolAssembly(*domain, *assembly, "restore", std::move(arguments));
    } catch (Kovra::CException* exception) {
        throw CToolError(script.path + ": cannot restore its packages: " + TakeMessage(exception), EC_ScriptErrors);
    }
}

} // namespace

CPackageAssets RestorePackages(const CCommandLine& line, const CScript& script, IDotNetSupport& service)
{
    if (line.packages.empty())
        return {};
    std::vector<std::string> requests;
    for (const CPackageDirective& package : line.packages)
        requests.push_back(package.text);
    const std::string directory = scriptDirectory(line.file);
    const std::string lockPath = PackageLockPath(requests, directory);
    if (std::optional<CPackageAssets> locked = ReadPackageLock(lockPath, requests))
        return *locked;
    const std::optional<CPackageAssets> restored = ParsePackageLock(restore(script, directory, lockPath, requests, service), requests);
    if (!restored)
        throw CToolError(script.path + ": the restore of its packages gave no complete record", EC_ScriptErrors);
    return *restored;
}

} // namespace AmbrelTool

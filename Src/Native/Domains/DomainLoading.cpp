// Loading assemblies into a domain: in place, from memory with symbols, from the platform cache.
#include "Domains/Domain.h"

#include "Domains/DomainConstants.h"
#include "Errors/CallerErrors.h"
#include "Runtime/DotNetRuntime.h"
#include "Runtime/ManagedConversion.h"

namespace Ambrel {
namespace {

constexpr unsigned AccessMode = 0xFF00FF00;

// The symbol file for fileName in the first directory of pdbSearchPath that holds one, or empty.
CUnicodeString tryFindSymbols(const CUnicodeString& fileName, const CUnicodeString& pdbSearchPath)
{
    // Without a search path or a file name there is nothing to look for, and the empty result
    // stands for no symbols.
    if (pdbSearchPath.IsEmpty() || fileName.IsEmpty())
        return CUnicodeString();
    CUnicodeString symbolName = fileName;
    Kovra::FileSystem::ReplaceExt(symbolName, SymbolInformationExtension);
    CArray<CUnicodeString> directories;
    Kovra::SplitStringsByDelimiter(directories, pdbSearchPath, u";", false);
    // The order of the list decides: for "Job.dll" and "/a;/b", the symbol file of Job in /b is
    // used only if /a has none.
    for (const CUnicodeString& directory : directories) {
        const CUnicodeString candidate = Kovra::FileSystem::Merge(directory, symbolName);
        if (Kovra::FileSystem::AccessFile(candidate, AccessMode))
            return candidate;
    }
    return CUnicodeString();
}

} // namespace

CPtr<IAssembly> CDomain::LoadAssembly(const CUnicodeString& path)
{
    // Checked up front so that a bad path is reported as an argument error that names it, before
    // the managed half is called.
    if (!Kovra::FileSystem::AccessFile(path, AccessMode))
        ThrowArgumentError(u"LoadAssembly", u"path", u"'" + path + u"' names no readable regular file");
    int32_t proxyId = 0;
    CallManaged(ManagedApi().resolverRegisterFile, resolveProxy.Id(), path.Ptr(), path.Length(), &proxyId);
    return newAssembly(proxyId);
}

CPtr<IAssembly> CDomain::LoadAssemblyNoLock(const CUnicodeString& path, const CUnicodeString& internalFileName,
    const CUnicodeString& pdbSearchPath)
{
    // The name comes from internalFileName and not from path, so the image can be stored under
    // another file name than its symbols.
    const CUnicodeString symbolPath = tryFindSymbols(internalFileName, pdbSearchPath);
    int32_t proxyId = 0;
    CallManaged(ManagedApi().resolverRegisterImage, resolveProxy.Id(), path.Ptr(), path.Length(), symbolPath.Ptr(),
        symbolPath.Length(), &proxyId);
    return newAssembly(proxyId);
}

CPtr<IAssembly> CDomain::LoadAssemblyFromGAC(const CUnicodeString& assemblyName)
{
    CUnicodeString name = assemblyName;
    // Lower case lets the extension test below accept "System.Xml.DLL" as well; the error text
    // still shows the caller's spelling.
    name.MakeLower();
    // A name that differs from its own last component contains a directory, which has no meaning
    // for a lookup by name.
    if (Kovra::FileSystem::GetNameExt(name) != name)
        ThrowArgumentError(u"LoadAssemblyFromGAC", u"assemblyName", u"'" + assemblyName + u"' has a directory part");
    const auto lookUp = [this](const CUnicodeString& partialName) {
        int32_t proxyId = 0;
        CallManaged(ManagedApi().resolverRegisterFromCache, resolveProxy.Id(), partialName.Ptr(),
            partialName.Length(), &proxyId);
        return proxyId;
    };
    // The name is tried as given, then without its extension: "System.Xml.dll" is looked up as
    // "system.xml.dll" and, if that gives 0, as "system.xml". The suffix test keeps a plain
    // "system.xml" from losing its last part, which is no file extension.
    int32_t proxyId = lookUp(name);
    if (proxyId == 0 && name.HasSuffix(AssemblyFileExtension))
        proxyId = lookUp(Kovra::FileSystem::GetName(name));
    // No object may be made for 0, since that is the mark of an empty handle.
    return proxyId == 0 ? CPtr<IAssembly>() : newAssembly(proxyId);
}

} // namespace Ambrel

// The functions the hosting guide quotes, one file each.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <Ambrel/DotNetSupport.h>

namespace HostingExamples {

using namespace Ambrel;

CPtr<IDotNetSupport> LoadDotNetSupport();

CUnicodeString CompileProcedure(IDotNetSupport& service, IDomain& domain, const CUnicodeString& body,
    const CUnicodeString& hostApiPath, CArray<CCompilerDiagnostic>& diagnostics);
CUnicodeString CompileWholeSource(IDotNetSupport& service, IDomain& domain, const CUnicodeString& source,
    CArray<CCompilerDiagnostic>& diagnostics);
std::string DescribeDiagnostics(const std::string& fileName, const CArray<CCompilerDiagnostic>& diagnostics);

CPtr<IAssembly> LoadInPlace(IDomain& domain, const CUnicodeString& path);
CPtr<IAssembly> LoadFromMemory(IDomain& domain, const CUnicodeString& path);
CPtr<IAssembly> LoadFromPlatform(IDomain& domain, const CUnicodeString& name);

// When it goes, the domain lets go of every reference its scripts took on the object.
class CDomainReleaseGuard {
public:
    CDomainReleaseGuard(IDomain& domain, IDispatch* object);
    ~CDomainReleaseGuard();
    CDomainReleaseGuard(const CDomainReleaseGuard&) = delete;
    CDomainReleaseGuard& operator=(const CDomainReleaseGuard&) = delete;

private:
    // Neither member owns what it refers to, so the domain and the object must outlive the guard.
    IDomain& domain;
    IDispatch* object;
};

// The release guard is created after the arguments and so goes first, even when the script throws.
void RunProcedure(IAssembly& assembly, const CUnicodeString& name, IDispatch* host);
bool InitializeStaticObject(IAssembly& assembly, const CUnicodeString& className, IDispatch* host);

// A host object on the SDK's base: a title, lines added to it, each line by index and the lines as a
// collection.
class CNotes final : public CDispatchObject {
public:
    // A new object with one reference, owned by the result.
    static CComPtr<IDispatch> Create();

    std::u16string title = u"Untitled";
    std::vector<std::u16string> lines;

protected:
    const CDispatchTable& DispatchTable() const override;

private:
    CNotes() = default;
};

// A host object that scripts hand event sinks to (Subscribe) and that records what they report (Record). The
// host keeps each sink until Release is called on it, and fires events into them whenever it wants, from any
// thread, also after Execute returned.
class CEventSource final : public CDispatchObject {
public:
    std::vector<std::u16string> Fire(const std::u16string& text);

    std::vector<CComPtr<IDispatch>> sinks;
    std::vector<std::u16string> received;

protected:
    const CDispatchTable& DispatchTable() const override;
};

// After the limit it interrupts the script and still waits for it to end, so the call can outlast
// the limit; a script that finishes normally meanwhile counts as true.
bool ExecuteWithin(IAssembly& assembly, const CArray<CComVariant>& arguments, std::chrono::milliseconds limit);

std::string IdentityOrError(IDotNetSupport& service, const CUnicodeString& path);

class CDirectoryResolver final : public IAssemblyResolveCallback {
public:
    explicit CDirectoryResolver(const std::string& directory);
    // The file name is the part before the first comma, or the whole name when there is none.
    CPtr<IAssembly> Resolve(IDomain* domain, const CUnicodeString& assemblyName) const override;

private:
    std::string directory;
};

// The resolver stays set after the return, so a temporary must not be passed.
bool LoadWithDependencies(IDomain& domain, const CUnicodeString& path, const CDirectoryResolver& resolver);

} // namespace HostingExamples

// The host's handle on one isolated script domain.
#pragma once

#include <Ambrel/DotNetSupport.h>

#include "Domains/CrossDomainHandles.h"

namespace Ambrel {

// Owns one managed domain and its resolver for as long as the object lives. It cannot be copied,
// as its handles cannot, and it must stay at one address because the resolver holds a pointer to
// it.
class CDomain : public IDomain, public IScriptControl, public IDiagnosticCodes {
public:
    explicit CDomain(const CUnicodeString& name);
    ~CDomain() override;

    CUnicodeString Name() const override;
    CPtr<IAssembly> LoadAssembly(const CUnicodeString& path) override;
    // The symbol file is searched for under internalFileName in the semicolon-separated
    // directories of pdbSearchPath. If either is empty, or nothing is found, the symbol path
    // handed on is empty.
    CPtr<IAssembly> LoadAssemblyNoLock(const CUnicodeString& path, const CUnicodeString& internalFileName,
        const CUnicodeString& pdbSearchPath) override;
    // Gives a null pointer, not an exception, when the lookup finds no assembly.
    CPtr<IAssembly> LoadAssemblyFromGAC(const CUnicodeString& assemblyName) override;
    CUnicodeString CompileAssembly(const CUnicodeString& source, const ICompilerParams* params,
        CArray<CCompilerError>& errors) override;
    CUnicodeString CompileProcedure(const CUnicodeString& source, const ICompilerParams* params,
        CArray<CCompilerError>& errors) override;
    CUnicodeString CompileAssemblyWithCodes(const CUnicodeString& source, const ICompilerParams* params,
        CArray<CCompilerDiagnostic>& diagnostics) override;
    CUnicodeString CompileProcedureWithCodes(const CUnicodeString& source, const ICompilerParams* params,
        CArray<CCompilerDiagnostic>& diagnostics) override;
    void ReleaseCOMObjects(const CArray<CComPtr<IUnknown>>& objects) override;
    void SetAssemblyResolveCallback(const IAssemblyResolveCallback* newCallback) override;
    void Interrupt() noexcept override;

    // The domain's temporary directory, created on first use.
    CUnicodeString getTempDir();
    bool HasTempDir() const { return !tempDir.IsEmpty(); }
    // A new default file name for a compiled assembly: a GUID text and ".dll".
    static CUnicodeString generateAssemblyName();

private:
    // Needs the domain's id in appDomain already.
    void initialize();
    void destroy();
    // Takes over proxyId, which the caller must not release afterwards.
    CPtr<IAssembly> newAssembly(int32_t proxyId);

    // Declared before resolveProxy and therefore destroyed after it: the resolver's id is given
    // back first.
    CCrossDomainPtr<ScriptDomainClass> appDomain;
    CCrossDomainPtr<AssemblyResolverClass> resolveProxy;
    // Empty until getTempDir() makes the directory; destroy() deletes one only if this is set.
    CUnicodeString tempDir;
    bool unloadOnDestroy = true;
};

} // namespace Ambrel

// What a compilation needs besides its source text.
#pragma once

#include <Ambrel/DotNetSupport.h>
#include <Kovra/Map.h>

namespace Ambrel {

// The settings object behind both host interfaces: the host fills it, then CCompileRequest copies
// most values when it is constructed. The reference map is read again for each diagnostic while
// the compile runs, and nothing here locks it, so don't change the object during a compile.
class CCompilerParams : public ICompilerParams, public ICompileOptions {
public:
    // Throws an argument error when the managed half does not know the language.
    explicit CCompilerParams(TDotNetLanguage language);
    ~CCompilerParams() override;

    TDotNetLanguage Language() const override;
    // Empty means no name was set; the compile then writes to a generated name.
    CUnicodeString AssemblyName() const override;
    void SetAssemblyName(const CUnicodeString& newValue) override;
    void GetReferencedAssemblies(CArray<CUnicodeString>& assemblies) const override;
    // An empty assembly is refused with an argument error. An empty displayName is allowed and
    // leaves the path as it stands in messages.
    void AddReferencedAssembly(const CUnicodeString& assembly, const CUnicodeString& displayName) override;
    void GetScriptParams(CArray<CScriptParam>& params) const override;
    void SetScriptParams(const CArray<CScriptParam>& params) override;
    void AddScriptParam(const CScriptParam& param) override;
    void AddImplicitIncludeNamespace(const CUnicodeString& name) override;
    void SetImplicitIncludeNamespaces(const CArray<CUnicodeString>& list) override;
    void GetImplicitIncludeNamespaces(CArray<CUnicodeString>& list) const override;
    bool UsesCompileCache() const override { return usesCompileCache; }
    void SetUsesCompileCache(bool newValue) override { usesCompileCache = newValue; }
    CUnicodeString CompileCacheProblem() const override;
    int32_t MaxDiagnostics() const override { return maxDiagnostics; }
    // Throws an argument error for values below 1 and keeps the old limit.
    void SetMaxDiagnostics(int32_t newValue) override;
    bool OptimizesCode() const override { return optimizesCode; }
    void SetOptimizesCode(bool newValue) override { optimizesCode = newValue; }
    bool UsesJScriptFastMode() const override { return usesJScriptFastMode; }
    void SetUsesJScriptFastMode(bool newValue) override { usesJScriptFastMode = newValue; }
    bool GivesJScriptPrint() const override { return givesJScriptPrint; }
    void SetGivesJScriptPrint(bool newValue) override { givesJScriptPrint = newValue; }
    bool CompilesProgram() const override { return compilesProgram; }
    void SetCompilesProgram(bool newValue) override { compilesProgram = newValue; }
    CUnicodeString ScriptName() const override { return scriptName; }
    void SetScriptName(const CUnicodeString& newValue) override { scriptName = newValue; }
    CUnicodeString LanguageVersion() const override { return languageVersion; }
    void SetLanguageVersion(const CUnicodeString& newValue) override { languageVersion = newValue; }
    CUnicodeString NullableContext() const override { return nullableContext; }
    void SetNullableContext(const CUnicodeString& newValue) override { nullableContext = newValue; }
    bool AllowsUnsafeCode() const override { return allowsUnsafeCode; }
    void SetAllowsUnsafeCode(bool newValue) override { allowsUnsafeCode = newValue; }

    // The compiler's message with display names in place of reference paths.
    CUnicodeString PrepareCompilerErrorMessage(const CUnicodeString& compilerError) const;

    // The file the compiler writes: the assembly name, or defaultName when there is none, in dir.
    CUnicodeString OutputAssembly(const CUnicodeString& dir, const CUnicodeString& defaultName) const;
    // The compiler's reference list: every reference in the map's order, then the System assembly
    // unless already there.
    void CompilerReferences(CArray<CUnicodeString>& references) const;

    // True as long as no reference with a display name lacks a backslash in its path.
    bool DisplayedPathsHaveBackslash() const { return displayedPathsHaveBackslash; }

private:
    // Fixed at construction, so the check made there holds for the object's whole life.
    const TDotNetLanguage language;
    CUnicodeString assemblyName;
    // Maps a canonical path or bare file name to its display name, which may be empty.
    Kovra::CMap<CUnicodeString, CUnicodeString> referencedAssemblies;
    // Starts true because an empty map has no exception to the rule; AddReferencedAssembly can
    // only turn it false.
    bool displayedPathsHaveBackslash = true;
    bool usesCompileCache = true;
    // At least 1; the setter guards this.
    int32_t maxDiagnostics = 1000;
    bool optimizesCode = false;
    bool usesJScriptFastMode = true;
    bool givesJScriptPrint = false;
    bool compilesProgram = false;
    // This text and the next two start empty and are passed to the managed half without any check
    // here.
    CUnicodeString scriptName;
    CUnicodeString languageVersion;
    CUnicodeString nullableContext;
    bool allowsUnsafeCode = false;
    // Used when a procedure is compiled; compiling a whole source reads neither this list nor the
    // namespaces below.
    CArray<CScriptParam> scriptParams;
    // Kept in the order added, with no test for duplicates.
    CArray<CUnicodeString> implicitIncludeNamespaces;
};

} // namespace Ambrel

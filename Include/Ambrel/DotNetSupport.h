// The host's contract with the scripting-support component: one include for everything.
#pragma once

#include <cstdint>

#include <Automation/Automation.h>
#include <Kovra/Kovra.h>

#include <Ambrel/ComponentPath.h>

namespace Ambrel {

using Kovra::CArray;
using Kovra::CPtr;
using Kovra::CUnicodeString;
using Kovra::IObject;

// Class name under which the service is registered with the class factory.
inline constexpr const char16_t* DotNetSupportClassName = u"Quorvel10.Controller.DotNetSupport";

enum TDotNetLanguage : int32_t {
    DNL_CSharp = 0,
    DNL_VisualBasic = 1,
    DNL_JScript = 2,
};

// One typed parameter of a procedure script.
struct CScriptParam {
    CUnicodeString name;
    VARTYPE type = VT_EMPTY;
    // Used only when type is VT_DISPATCH: the declared type is typeNamespace + "." + typeName.
    CUnicodeString typeName;
    CUnicodeString typeNamespace;
};

// One compiler diagnostic.
struct CCompilerError {
    int32_t line = 0;
    int32_t column = 0;
    CUnicodeString message;
    bool isWarning = false;
};

// A compiler diagnostic with the compiler's code for it.
struct CCompilerDiagnostic : CCompilerError {
    // "CS0103", "BC30451", "JS1135" (docs/HOSTING.md lists JScript's); empty for a failure of the
    // compile itself, such as a cancelled one.
    CUnicodeString code;
};

class IDomain;
class IAssembly;
class IAssemblyInfo;
class ICompilerParams;

// Implemented by the host. Not counted: the host keeps it alive while it is set on a domain.
class IAssemblyResolveCallback {
public:
    // Called on the thread whose script code needs an assembly. Returns an empty pointer, or an
    // assembly the host loaded into that same domain through the domain's loading operations.
    virtual CPtr<IAssembly> Resolve(IDomain* domain, const CUnicodeString& assemblyName) const = 0;

protected:
    ~IAssemblyResolveCallback() = default;
};

class IAssemblyInfo : public virtual IObject {
public:
    virtual CUnicodeString FullName() const = 0;
    virtual CUnicodeString InternalName() const = 0;
    virtual int MajorVersion() const = 0;
    virtual int MinorVersion() const = 0;
    virtual CUnicodeString PublicKeyToken() const = 0;
};

class IAssembly : public virtual IObject {
public:
    // Owned by the assembly; no reference is added.
    virtual const IAssemblyInfo* Info() const = 0;
    virtual CUnicodeString FilePath() const = 0;
    virtual bool IsExecutable() const = 0;
    virtual void Execute(const CArray<CComVariant>& params) = 0;
    // No reference is added.
    virtual IDomain* ParentDomain() = 0;
    virtual bool InitializeStaticObject(const CUnicodeString& staticObjectName, IDispatch* value) = 0;
};

class ICompilerParams : public virtual IObject {
public:
    virtual TDotNetLanguage Language() const = 0;
    virtual CUnicodeString AssemblyName() const = 0;
    virtual void SetAssemblyName(const CUnicodeString& newValue) = 0;
    virtual void GetReferencedAssemblies(CArray<CUnicodeString>& assemblies) const = 0;
    virtual void AddReferencedAssembly(const CUnicodeString& assembly, const CUnicodeString& displayName) = 0;
    virtual void GetScriptParams(CArray<CScriptParam>& params) const = 0;
    virtual void SetScriptParams(const CArray<CScriptParam>& params) = 0;
    virtual void AddScriptParam(const CScriptParam& param) = 0;
    virtual void AddImplicitIncludeNamespace(const CUnicodeString& name) = 0;
    virtual void SetImplicitIncludeNamespaces(const CArray<CUnicodeString>& list) = 0;
    virtual void GetImplicitIncludeNamespaces(CArray<CUnicodeString>& list) const = 0;
};

// Choices of a compilation beyond ICompilerParams. The compiler parameters the service creates
// implement it too: reach it with dynamic_cast from their ICompilerParams.
class ICompileOptions : public virtual IObject {
public:
    // Whether the user's compile cache may answer the compilation and keep its output; true unless
    // set, and off for the whole process when the environment variable AMBREL_COMPILE_CACHE is 0 or off.
    virtual bool UsesCompileCache() const = 0;
    virtual void SetUsesCompileCache(bool newValue) = 0;
    // Empty while the compile cache is in use or was switched off; otherwise why this process does not use
    // it, with the path that failed: a directory of another user, one that others may write, a link. The
    // same text went once to the warning handler.
    virtual CUnicodeString CompileCacheProblem() const = 0;
    // How many diagnostics a compilation reports at most, 1000 unless set; past them one more line
    // says how many were left out. A text that fails its parse with more stops after the parse.
    // A value below 1 is the caller's error.
    virtual int32_t MaxDiagnostics() const = 0;
    virtual void SetMaxDiagnostics(int32_t newValue) = 0;
    // Whether the script is compiled to optimized code; false unless set. Unoptimized code names the
    // line and column of every failing statement, the runtime's own checks included, with a frame per
    // script method; optimized code runs faster and a failure names the nearest line it kept.
    virtual bool OptimizesCode() const = 0;
    virtual void SetOptimizesCode(bool newValue) = 0;
    // Whether JScript is compiled in fast mode; true unless set. Fast mode wants every variable
    // declared and keeps functions constant; off, an assignment to an undeclared name makes a global
    // and code outside any instance sees the global object as `this`.
    virtual bool UsesJScriptFastMode() const = 0;
    virtual void SetUsesJScriptFastMode(bool newValue) = 0;
    // Whether JScript scripts have the global function print, which writes its arguments and a line
    // break to the standard output; false unless set.
    virtual bool GivesJScriptPrint() const = 0;
    virtual void SetGivesJScriptPrint(bool newValue) = 0;
    // Whether CompileAssembly compiles the text as a program, false unless set: a C# file-based program
    // (top-level statements or a static Main; nullable enabled, the usual namespaces imported) or a VB
    // source with a Sub or Function Main (the namespaces a VB console project imports). The assembly's
    // Main.Execute() calls the program's entry point with the process's command-line arguments after the
    // first, and makes a returned number the process's Environment.ExitCode. Not for JScript.
    virtual bool CompilesProgram() const = 0;
    virtual void SetCompilesProgram(bool newValue) = 0;
    // The name the running script knows its own text by: its stack traces, e.ToString(), new
    // StackTrace(true), [CallerFilePath] and the documents of its symbols (the ambrel tool gives the
    // script's path). Empty unless set: a procedure is then named by the pseudo file of its line pragmas,
    // a whole source by a name the component makes. Diagnostics are not affected.
    virtual CUnicodeString ScriptName() const = 0;
    virtual void SetScriptName(const CUnicodeString& newValue) = 0;
    // The C# or VB language version, as the compilers' LangVersion names it ("12", "16.9", "latest",
    // "preview"); empty, the latest. A name the compiler does not know fails the compilation with
    // a CDotNetException that names it. Not for JScript.
    virtual CUnicodeString LanguageVersion() const = 0;
    virtual void SetLanguageVersion(const CUnicodeString& newValue) = 0;
    // The C# nullable context: "enable", "disable", "warnings" or "annotations"; empty, enabled for a
    // program and disabled otherwise. Any other value fails the compilation as above. C# only.
    virtual CUnicodeString NullableContext() const = 0;
    virtual void SetNullableContext(const CUnicodeString& newValue) = 0;
    // Whether C# code may use unsafe blocks and pointers; false unless set. C# only.
    virtual bool AllowsUnsafeCode() const = 0;
    virtual void SetAllowsUnsafeCode(bool newValue) = 0;
};

class IDomain : public virtual IObject {
public:
    virtual CUnicodeString Name() const = 0;
    virtual CPtr<IAssembly> LoadAssembly(const CUnicodeString& path) = 0;
    virtual CPtr<IAssembly> LoadAssemblyNoLock(const CUnicodeString& path, const CUnicodeString& internalFileName,
        const CUnicodeString& pdbSearchPath) = 0;
    // Empty when the platform cache holds no such assembly.
    virtual CPtr<IAssembly> LoadAssemblyFromGAC(const CUnicodeString& assemblyName) = 0;
    // Both return the path of the compiled assembly, or the empty text when the compiler reported errors.
    virtual CUnicodeString CompileAssembly(const CUnicodeString& source, const ICompilerParams* params,
        CArray<CCompilerError>& errors) = 0;
    virtual CUnicodeString CompileProcedure(const CUnicodeString& source, const ICompilerParams* params,
        CArray<CCompilerError>& errors) = 0;
    virtual void ReleaseCOMObjects(const CArray<CComPtr<IUnknown>>& objects) = 0;
    // Null removes the callback. The domain neither counts nor frees it.
    virtual void SetAssemblyResolveCallback(const IAssemblyResolveCallback* newCallback) = 0;
};

// Control over the script code of one domain; every domain the service creates has it:
// dynamic_cast<IScriptControl*>(domain).
class IScriptControl : public virtual IObject {
public:
    // May be called from any thread at any time, also while the domain is being destroyed, and more
    // than once. Script code running in the domain stops at its next loop iteration or method entry:
    // the Execute (or InitializeStaticObject) that ran it throws a CDotNetException whose text says
    // the script was interrupted. The script's catch clauses do not see it; its finally blocks run.
    // Threads, work items, timers and tasks that the domain's scripts started stop too, without
    // a warning. A compile in progress in the domain ends with no path and one error saying it was
    // cancelled. With nothing of these in progress it does nothing and is not remembered.
    virtual void Interrupt() noexcept = 0;
};

// Running Main.Execute for the number it returns; every assembly the service loads has it:
// dynamic_cast<IExecuteResult*>(assembly).
class IExecuteResult : public virtual IObject {
public:
    // IAssembly::Execute, which also tells what Execute returned: true, with the number in result, for
    // an int (or a Task<int> or ValueTask<int>, once it has ended), as a program's Main returns its exit
    // code; false for nothing (void, Task, ValueTask) or an object that is not an int. Any other return
    // type is refused before the script runs, with a CDotNetException that names it.
    virtual bool ExecuteForResult(const CArray<CComVariant>& params, int32_t& result) = 0;
};

// Compilation that gives every diagnostic with its code; every domain the service creates has it:
// dynamic_cast<IDiagnosticCodes*>(domain). Each call is IDomain's call of the same name otherwise.
class IDiagnosticCodes : public virtual IObject {
public:
    virtual CUnicodeString CompileAssemblyWithCodes(const CUnicodeString& source, const ICompilerParams* params,
        CArray<CCompilerDiagnostic>& diagnostics) = 0;
    virtual CUnicodeString CompileProcedureWithCodes(const CUnicodeString& source, const ICompilerParams* params,
        CArray<CCompilerDiagnostic>& diagnostics) = 0;
};

class IDotNetSupport : public virtual IObject {
public:
    virtual CPtr<IDomain> CreateDomain(const CUnicodeString& name) const = 0;
    virtual CPtr<ICompilerParams> CreateCompilerParams(TDotNetLanguage language) const = 0;
    virtual CPtr<IAssemblyInfo> GetAssemblyInfo(const CUnicodeString& path) const = 0;
};

// One frame of script code on the stack of a failure.
struct CScriptFrame {
    CUnicodeString method; // "Main.Execute(IHost host)", "f()"
    CUnicodeString file;   // as the script's symbols name it: ICompileOptions::ScriptName when given
    int32_t line = 0;
    int32_t column = 0;    // 1-based, in UTF-16 code units
};

// Where in script code a runtime failure happened, as data; every CDotNetException has it:
// dynamic_cast<IScriptFailure*>(exception).
class IScriptFailure {
public:
    // The script frames of the exception the script let escape, innermost first; the first is the
    // failing statement. Empty when no script code was on its stack.
    virtual const CArray<CScriptFrame>& ScriptFrames() const = 0;

protected:
    ~IScriptFailure() = default;
};

// Thrown (by pointer) for every failure of the managed runtime.
class CDotNetException : public Kovra::CException, public IScriptFailure {
public:
    CDotNetException(const CUnicodeString& fullText, const CUnicodeString& plainMessage,
        const CArray<CScriptFrame>& scriptFrames = {});
    ~CDotNetException() override;
    CUnicodeString MessageText() const override;
    const CUnicodeString& PlainMessage() const { return plainMessage; }
    const CArray<CScriptFrame>& ScriptFrames() const override { return scriptFrames; }

private:
    CUnicodeString fullText;
    CUnicodeString plainMessage;
    CArray<CScriptFrame> scriptFrames;
};

} // namespace Ambrel

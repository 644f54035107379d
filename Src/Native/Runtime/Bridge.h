// The one table each way between the native and the managed half, and the structures they carry.
// The managed half mirrors the structures (Src/Managed/Bridge, Src/Managed/Native, Src/Managed/Interop)
// and the native table (NativeApi.cs); at start-up it checks both tables, entry by entry, and every
// structure, field by field, against this file.
#pragma once

#include <cstdint>

#include <Automation/Bstr.h>
#include <Automation/Dispatch.h>
#include <Automation/SafeArray.h>
#include <Automation/Variant.h>

extern "C" {

// Filled by a managed export that failed: either the managed exception's texts went to the two
// string sinks, or a native exception that crossed managed frames comes back as the same pointer.
struct AmbrelFailure {
    void* fullText;        // Kovra::CUnicodeString*, sink
    void* plainMessage;    // Kovra::CUnicodeString*, sink
    void* nativeException; // Kovra::CException*, set when status is AmbrelCarriedNative
    void* scriptFrames;    // Kovra::CUnicodeString*, sink: a line "line\tcolumn\tfile\tmethod" per script frame
};

enum AmbrelStatus : int32_t {
    AmbrelOk = 0,
    AmbrelManagedFailure = 1,
    AmbrelCarriedNative = 2,
    // From a native callback: no memory was left, not even for an exception to park.
    AmbrelNativeOutOfMemory = 3,
};

// What the host's assembly-resolve callback gave.
enum AmbrelResolveOutcome : int32_t {
    AmbrelResolvedNone = 0,
    AmbrelResolvedInThisDomain = 1, // its full name written to the sink
    AmbrelResolvedInOtherDomain = 2,
};

// An assembly identity as the managed half reads it.
struct AmbrelAssemblyName {
    void* fullName;           // sink
    void* name;               // sink
    int32_t hasVersion;
    int32_t majorVersion;
    int32_t minorVersion;
    int32_t publicKeyTokenLength; // -1: no token
    uint8_t publicKeyToken[32];
};

// One compilation. A procedure's body is compiled inside the generated class; a whole source as it is.
// A namespace every procedure of the parameters imports.
struct AmbrelCompileImport {
    const char16_t* name;
    int32_t nameLength;
};

struct AmbrelScriptParam {
    const char16_t* name;
    int32_t nameLength;
    uint16_t type;           // VARTYPE
    const char16_t* typeName; // the declared type's full name when type is VT_DISPATCH
    int32_t typeNameLength;
};

struct AmbrelCompileRequest {
    int32_t language;
    int32_t isProcedure;
    const char16_t* source;
    int32_t sourceLength; // a procedure's text with its head: imports and comments before the body
    const char16_t* pragmaFile;
    int32_t pragmaFileLength;
    const char16_t* outputAssembly;
    int32_t outputAssemblyLength;
    const char16_t* const* references;
    const int32_t* referenceLengths;
    int32_t referenceCount;
    const AmbrelCompileImport* imports;
    int32_t importCount;
    const AmbrelScriptParam* params;
    int32_t paramCount;
    void* diagnostics; // an IDiagnosticSink (DiagnosticSink.h), handed to addDiagnostic
    void* pathSink;    // receives the written assembly's path
    int32_t domainId;  // the compiling domain, whose interrupt cancels the compile
    int32_t usesCompileCache;
    int32_t outputIsNew; // a new name in the domain's own directory: nobody reads it before it is returned
    int32_t maxDiagnostics; // at least 1; past it one line tells how many more there were
    int32_t optimize;       // optimized code rather than code with a line for every statement
    int32_t jscriptFastMode; // JScript in fast mode: declared variables, constant functions
    int32_t jscriptPrint;    // JScript scripts have print
    int32_t isProgram;      // a whole source compiled as a program, with a Main.Execute that runs it
    const char16_t* scriptName; // what the script's symbols name its text; empty for the compiler's own name
    int32_t scriptNameLength;
    const char16_t* languageVersion; // C# and VB: as LangVersion names it; empty, the latest
    int32_t languageVersionLength;
    const char16_t* nullableContext; // C#: enable, disable, warnings or annotations; empty, the form's default
    int32_t nullableContextLength;
    int32_t allowsUnsafe;   // C#: unsafe blocks allowed
};

// Every structure that crosses the halves, and the automation structures the managed half reads in
// place: S(managed name, C type, fields), each field F(managed field, C member) in declaration order.
// The description handed to the managed half gives every field's offset and size from this list; the
// managed half checks its mirror against them and does not start on the first that differs.
#define AMBREL_BRIDGE_STRUCTURES(S) \
    S(Failure, AmbrelFailure, AMBREL_FAILURE_FIELDS) \
    S(AssemblyName, AmbrelAssemblyName, AMBREL_ASSEMBLY_NAME_FIELDS) \
    S(CompileImport, AmbrelCompileImport, AMBREL_COMPILE_IMPORT_FIELDS) \
    S(ScriptParam, AmbrelScriptParam, AMBREL_SCRIPT_PARAM_FIELDS) \
    S(CompileRequest, AmbrelCompileRequest, AMBREL_COMPILE_REQUEST_FIELDS) \
    S(SafeArrayBound, SAFEARRAYBOUND, AMBREL_SAFEARRAYBOUND_FIELDS) \
    S(Variant, VARIANT, AMBREL_VARIANT_FIELDS) \
    S(Decimal, DECIMAL, AMBREL_DECIMAL_FIELDS) \
    S(DispParams, DISPPARAMS, AMBREL_DISPPARAMS_FIELDS) \
    S(ExcepInfo, EXCEPINFO, AMBREL_EXCEPINFO_FIELDS)

#define AMBREL_FAILURE_FIELDS(F) F(FullText, fullText) F(PlainMessage, plainMessage) F(NativeException, nativeException) F(ScriptFrames, scriptFrames)

#define AMBREL_ASSEMBLY_NAME_FIELDS(F) \
    F(FullName, fullName) F(Name, name) F(HasVersion, hasVersion) F(MajorVersion, majorVersion) \
    F(MinorVersion, minorVersion) F(PublicKeyTokenLength, publicKeyTokenLength) F(PublicKeyToken, publicKeyToken)

#define AMBREL_COMPILE_IMPORT_FIELDS(F) F(Name, name) F(NameLength, nameLength)

#define AMBREL_SCRIPT_PARAM_FIELDS(F) \
    F(Name, name) F(NameLength, nameLength) F(Type, type) F(TypeName, typeName) F(TypeNameLength, typeNameLength)

#define AMBREL_COMPILE_REQUEST_FIELDS(F) \
    F(Language, language) F(IsProcedure, isProcedure) F(Source, source) F(SourceLength, sourceLength) \
    F(PragmaFile, pragmaFile) F(PragmaFileLength, pragmaFileLength) \
    F(OutputAssembly, outputAssembly) F(OutputAssemblyLength, outputAssemblyLength) F(References, references) \
    F(ReferenceLengths, referenceLengths) F(ReferenceCount, referenceCount) F(Imports, imports) \
    F(ImportCount, importCount) F(Params, params) F(ParamCount, paramCount) F(Diagnostics, diagnostics) \
    F(PathSink, pathSink) F(DomainId, domainId) F(UsesCompileCache, usesCompileCache) F(OutputIsNew, outputIsNew) \
    F(MaxDiagnostics, maxDiagnostics) F(Optimize, optimize) F(JScriptFastMode, jscriptFastMode) F(JScriptPrint, jscriptPrint) F(IsProgram, isProgram) \
    F(ScriptName, scriptName) F(ScriptNameLength, scriptNameLength) \
    F(LanguageVersion, languageVersion) F(LanguageVersionLength, languageVersionLength) \
    F(NullableContext, nullableContext) F(NullableContextLength, nullableContextLength) F(AllowsUnsafe, allowsUnsafe)

#define AMBREL_SAFEARRAYBOUND_FIELDS(F) F(Elements, cElements) F(LowerBound, lLbound)

// The value union as two 8-byte halves: the first holds every scalar and pointer, the second the
// record's type information.
#define AMBREL_VARIANT_FIELDS(F) \
    F(VarType, vt) F(Reserved1, wReserved1) F(Reserved2, wReserved2) F(Reserved3, wReserved3) F(Value, llVal) \
    F(Value2, brecVal.pRecInfo)

#define AMBREL_DECIMAL_FIELDS(F) F(Reserved, wReserved) F(Scale, scale) F(Sign, sign) F(Hi32, Hi32) F(Lo64, Lo64)

#define AMBREL_DISPPARAMS_FIELDS(F) \
    F(Arguments, rgvarg) F(NamedArgumentIds, rgdispidNamedArgs) F(ArgumentCount, cArgs) \
    F(NamedArgumentCount, cNamedArgs)

#define AMBREL_EXCEPINFO_FIELDS(F) \
    F(Code, wCode) F(Reserved, wReserved) F(Source, bstrSource) F(Description, bstrDescription) \
    F(HelpFile, bstrHelpFile) F(HelpContext, dwHelpContext) F(Reserved2, pvReserved) \
    F(DeferredFillIn, pfnDeferredFillIn) F(SCode, scode)

// The enumerations both halves use: E(managed name, values), each value V(managed name, C name).
#define AMBREL_BRIDGE_ENUMERATIONS(E) \
    E(Status, AMBREL_STATUS_VALUES) \
    E(ResolveOutcome, AMBREL_RESOLVE_OUTCOME_VALUES) \
    E(Language, AMBREL_LANGUAGE_VALUES)

#define AMBREL_STATUS_VALUES(V) \
    V(Ok, AmbrelOk) V(ManagedFailure, AmbrelManagedFailure) V(CarriedNative, AmbrelCarriedNative) \
    V(NativeOutOfMemory, AmbrelNativeOutOfMemory)

// The host contract's TDotNetLanguage (Ambrel/DotNetSupport.h): the languages built in.
#define AMBREL_LANGUAGE_VALUES(V) V(CSharp, DNL_CSharp) V(VisualBasic, DNL_VisualBasic) V(JScript, DNL_JScript)

#define AMBREL_RESOLVE_OUTCOME_VALUES(V) \
    V(None, AmbrelResolvedNone) V(ThisDomain, AmbrelResolvedInThisDomain) V(OtherDomain, AmbrelResolvedInOtherDomain)

// Each table is one list: X(result, name, (parameters)). The C++ structs below and the description
// the bootstrap hands to the managed half (BridgeDescription.h) are generated from it; the managed
// half checks every entry's name and signature against its own NativeApi fields and its exports.

// Callbacks the managed half makes into native code, owned by the native half for the life of the
// process. None of them throws: a native exception raised inside is parked in *parked and reported
// through the status; those without a status cannot fail.
#define AMBREL_NATIVE_API(X) \
    /* Writes text into a Kovra::CUnicodeString sink the caller owns. */ \
    X(int32_t, setString, (void* sink, const char16_t* text, int32_t length, void** parked)) \
    /* Reports an internal error of the managed half at file:line. */ \
    X(int32_t, reportInternalError, (const char16_t* file, int32_t fileLength, int32_t line, void** parked)) \
    /* Reports a warning of the managed half, for the host's warning handler. */ \
    X(int32_t, reportWarning, (const char16_t* text, int32_t length, void** parked)) \
    /* Asks the host callback (an IAssemblyResolveCallback*) for an assembly for the IDomain* domain. */ \
    /* *outcome is an AmbrelResolveOutcome. */ \
    X(int32_t, resolveThroughHost, (const void* callback, void* domain, const char16_t* name, int32_t nameLength, \
        void* fullNameSink, int32_t* outcome, void** parked)) \
    /* Drops a parked native exception that managed code swallows. */ \
    X(void, deleteNativeException, (void* exception)) \
    /* A native string (CUnicodeString*) for native callbacks to fill; the managed caller deletes it. */ \
    X(void*, newString, ()) \
    /* The characters of a native string, valid while it lives. */ \
    X(const char16_t*, stringText, (const void* text, int32_t* length)) \
    X(void, deleteString, (void* text)) \
    /* One compiler diagnostic for the compilation whose request carried `diagnostics`. */ \
    X(int32_t, addDiagnostic, (void* diagnostics, const char16_t* file, int32_t fileLength, int32_t line, \
        int32_t column, const char16_t* message, int32_t messageLength, const char16_t* code, int32_t codeLength, \
        int32_t isWarning, void** parked)) \
    /* 1 when the host installed a warning handler of its own, 0 when warnings would go to stderr. */ \
    X(int32_t, hostHandlesWarnings, ()) \
    /* The automation layer's own functions (Automation/SafeArray.h, Variant.h, Bstr.h): the managed */ \
    /* half creates, reads, clears and frees SAFEARRAYs, VARIANTs and BSTRs only through these. */ \
    X(SAFEARRAY*, safeArrayCreate, (VARTYPE vt, UINT cDims, SAFEARRAYBOUND* bounds)) \
    X(HRESULT, safeArrayDestroy, (SAFEARRAY* psa)) \
    X(UINT, safeArrayGetDim, (SAFEARRAY* psa)) \
    X(UINT, safeArrayGetElemsize, (SAFEARRAY* psa)) \
    X(HRESULT, safeArrayGetLBound, (SAFEARRAY* psa, UINT dim, LONG* plLbound)) \
    X(HRESULT, safeArrayGetUBound, (SAFEARRAY* psa, UINT dim, LONG* plUbound)) \
    X(HRESULT, safeArrayPtrOfIndex, (SAFEARRAY* psa, LONG* indices, void** ppvData)) \
    X(HRESULT, variantClear, (VARIANT* v)) \
    X(BSTR, sysAllocStringLen, (const OLECHAR* text, UINT len)) \
    X(UINT, sysStringLen, (BSTR bstr)) \
    X(void, sysFreeString, (BSTR bstr))

// Exports of the managed half, filled by the bootstrap. Every one but noOperation returns an
// AmbrelStatus and fills *failure when it is not AmbrelOk. Ids are storage ids of the managed
// half, owned by the native handle that holds them.
#define AMBREL_MANAGED_API(X) \
    /* The calling thread's culture and UI culture, by name. */ \
    X(int32_t, setThreadCulture, (const char16_t* name, int32_t length, AmbrelFailure* failure)) \
    X(int32_t, getThreadCultures, (void* cultureSink, void* uiCultureSink, AmbrelFailure* failure)) \
    /* The storage of managed objects behind ids, for the life of the loaded module. */ \
    X(int32_t, initializeStorage, (AmbrelFailure* failure)) \
    X(int32_t, deinitializeStorage, (AmbrelFailure* failure)) \
    /* Path of the framework's System assembly. */ \
    X(int32_t, systemAssemblyPath, (void* sink, AmbrelFailure* failure)) \
    /* Why the compile cache is off for the process although nobody switched it off; empty when it is not. */ \
    X(int32_t, compileCacheProblem, (void* sink, AmbrelFailure* failure)) \
    /* The identity of the assembly file at path, without loading it. */ \
    X(int32_t, readAssemblyName, (const char16_t* path, int32_t length, AmbrelAssemblyName* out, \
        AmbrelFailure* failure)) \
    /* Storage ids, valid in the calling thread's current domain. */ \
    X(int32_t, storageRelease, (int32_t id, AmbrelFailure* failure)) \
    X(int32_t, storageDuplicate, (int32_t id, int32_t* newId, AmbrelFailure* failure)) \
    /* Script domains. */ \
    X(int32_t, createDomain, (const char16_t* name, int32_t length, int32_t* domainId, AmbrelFailure* failure)) \
    X(int32_t, domainFriendlyName, (int32_t domainId, void* sink, AmbrelFailure* failure)) \
    X(int32_t, domainIsCurrent, (int32_t domainId, int32_t* isCurrent, AmbrelFailure* failure)) \
    X(int32_t, unloadDomain, (int32_t domainId, AmbrelFailure* failure)) \
    /* The resolver of a domain; nativeDomain is the IDomain* the host callback is asked for. */ \
    X(int32_t, createResolver, (int32_t domainId, void* nativeDomain, int32_t* resolverId, AmbrelFailure* failure)) \
    /* Registering assemblies with a resolver: a file loaded in place, an image read into memory */ \
    /* (symbolPath may be empty), a framework assembly by name (*proxyId 0: none). */ \
    X(int32_t, resolverRegisterFile, (int32_t resolverId, const char16_t* path, int32_t length, int32_t* proxyId, \
        AmbrelFailure* failure)) \
    X(int32_t, resolverRegisterImage, (int32_t resolverId, const char16_t* path, int32_t length, \
        const char16_t* symbolPath, int32_t symbolPathLength, int32_t* proxyId, AmbrelFailure* failure)) \
    X(int32_t, resolverRegisterFromCache, (int32_t resolverId, const char16_t* name, int32_t length, \
        int32_t* proxyId, AmbrelFailure* failure)) \
    /* The host's IAssemblyResolveCallback*, or null; the native domain keeps it alive. */ \
    X(int32_t, resolverSetCallback, (int32_t resolverId, const void* callback, AmbrelFailure* failure)) \
    X(int32_t, resolverUninitialize, (int32_t resolverId, AmbrelFailure* failure)) \
    /* Releases the managed wrappers of these IUnknown* objects. */ \
    X(int32_t, resolverReleaseComObjects, (int32_t resolverId, void* const* unknowns, int32_t count, \
        AmbrelFailure* failure)) \
    /* The proxy of a loaded assembly. */ \
    X(int32_t, proxyLocation, (int32_t proxyId, void* sink, AmbrelFailure* failure)) \
    X(int32_t, proxyAssemblyName, (int32_t proxyId, AmbrelAssemblyName* out, AmbrelFailure* failure)) \
    X(int32_t, proxyIsExecutable, (int32_t proxyId, int32_t* isExecutable, AmbrelFailure* failure)) \
    /* Runs the entry point with count VARIANTs the caller owns. */ \
    X(int32_t, proxyExecute, (int32_t proxyId, const void* variants, int32_t count, int32_t* returned, int32_t* result, AmbrelFailure* failure)) \
    /* Sets the static field `name` to the IDispatch* dispatch; *found 0: no such field. */ \
    X(int32_t, proxyInitializeStaticObject, (int32_t proxyId, const char16_t* name, int32_t length, void* dispatch, \
        int32_t* found, AmbrelFailure* failure)) \
    /* Compiles on the calling thread in its current domain; *hasErrors tells whether an error was reported. */ \
    X(int32_t, compile, (const AmbrelCompileRequest* request, int32_t* hasErrors, AmbrelFailure* failure)) \
    /* Whether the compile pipeline has a language of that value: the built-in ones and those added. */ \
    X(int32_t, isScriptLanguage, (int32_t language, int32_t* known, AmbrelFailure* failure)) \
    /* Adds the language class typeName of the assembly at path under a value no language has yet. */ \
    X(int32_t, addScriptLanguage, (const char16_t* path, int32_t pathLength, const char16_t* typeName, \
        int32_t typeNameLength, int32_t language, AmbrelFailure* failure)) \
    /* Does nothing: the cost of one call into the managed half, for measurements. */ \
    X(int32_t, noOperation, ()) \
    /* Diagnostics: load contexts of unloaded domains not collected yet (after forced collections */ \
    /* when collectFirst is not 0). */ \
    X(int32_t, liveUnloadedContexts, (int32_t collectFirst, int32_t* count, AmbrelFailure* failure)) \
    /* Stops the script code running in the domain and cancels its compiles; nothing else is affected. */ \
    X(int32_t, domainInterrupt, (int32_t domainId, AmbrelFailure* failure)) \
    /* For measurements: whether later compiles put the interrupt and stack checks into script code. */ \
    X(int32_t, setScriptChecks, (int32_t enabled))

#define AMBREL_BRIDGE_FIELD(result, name, parameters) result(*name) parameters;

struct AmbrelNativeApi {
    AMBREL_NATIVE_API(AMBREL_BRIDGE_FIELD)
};

struct AmbrelManagedApi {
    AMBREL_MANAGED_API(AMBREL_BRIDGE_FIELD)
};

} // extern "C"

// The one table each way between the native and the managed half. Mirrored field by field in
// Src/Managed/Native/NativeApi.cs and Src/Managed/Bridge/ManagedApi.cs; the bootstrap checks both sizes.
#pragma once

#include <cstdint>

extern "C" {

// Filled by a managed export that failed: either the managed exception's texts went to the two
// string sinks, or a native exception that crossed managed frames comes back as the same pointer.
struct AmbrelFailure {
    void* fullText;        // Kovra::CUnicodeString*, sink
    void* plainMessage;    // Kovra::CUnicodeString*, sink
    void* nativeException; // Kovra::CException*, set when status is AmbrelCarriedNative
};

enum AmbrelStatus : int32_t {
    AmbrelOk = 0,
    AmbrelManagedFailure = 1,
    AmbrelCarriedNative = 2,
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
struct AmbrelCompileImport {
    const char16_t* name;
    int32_t nameLength;
    int32_t line; // 0: no line pragma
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
    int32_t sourceLength;
    int32_t bodyLine;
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
    void* diagnostics; // handed to addDiagnostic
    void* pathSink;    // receives the written assembly's path
    int32_t usesCompileCache;
};

// Callbacks the managed half makes into native code. None of them throws: a native exception
// raised inside is parked in *parked and reported through the status.
struct AmbrelNativeApi {
    void (*setString)(void* sink, const char16_t* text, int32_t length);
    int32_t (*reportInternalError)(const char16_t* file, int32_t fileLength, int32_t line, void** parked);
    // Asks the host callback for an assembly. outcome: 0 none, 1 an assembly of this domain (its
    // full name written to fullNameSink), 2 an assembly of another domain.
    int32_t (*resolveThroughHost)(const void* callback, void* domain, const char16_t* name, int32_t nameLength,
        void* fullNameSink, int32_t* outcome, void** parked);
    // Drops a parked native exception that managed code swallows.
    void (*deleteNativeException)(void* exception);
    // Native strings that native callbacks fill for the managed half.
    void* (*newString)();
    const char16_t* (*stringText)(const void* text, int32_t* length);
    void (*deleteString)(void* text);
    // One compiler diagnostic for the compilation whose request carried `diagnostics`.
    void (*addDiagnostic)(void* diagnostics, const char16_t* file, int32_t fileLength, int32_t line, int32_t column,
        const char16_t* message, int32_t messageLength, int32_t isWarning);
};

// Exports of the managed half. Every one returns an AmbrelStatus.
struct AmbrelManagedApi {
    int32_t (*setThreadCulture)(const char16_t* name, int32_t length, AmbrelFailure* failure);
    int32_t (*getThreadCultures)(void* cultureSink, void* uiCultureSink, AmbrelFailure* failure);
    int32_t (*initializeStorage)(AmbrelFailure* failure);
    int32_t (*deinitializeStorage)(AmbrelFailure* failure);
    int32_t (*systemAssemblyPath)(void* sink, AmbrelFailure* failure);
    int32_t (*readAssemblyName)(const char16_t* path, int32_t length, AmbrelAssemblyName* out, AmbrelFailure* failure);

    // Storage ids, valid in the calling thread's current domain.
    int32_t (*storageRelease)(int32_t id, AmbrelFailure* failure);
    int32_t (*storageDuplicate)(int32_t id, int32_t* newId, AmbrelFailure* failure);

    // Script domains.
    int32_t (*createDomain)(const char16_t* name, int32_t length, int32_t* domainId, AmbrelFailure* failure);
    int32_t (*domainFriendlyName)(int32_t domainId, void* sink, AmbrelFailure* failure);
    int32_t (*domainIsCurrent)(int32_t domainId, int32_t* isCurrent, AmbrelFailure* failure);
    int32_t (*unloadDomain)(int32_t domainId, AmbrelFailure* failure);
    int32_t (*createResolver)(int32_t domainId, void* nativeDomain, int32_t* resolverId, AmbrelFailure* failure);

    // The resolver of a domain.
    int32_t (*resolverRegisterFile)(int32_t resolverId, const char16_t* path, int32_t length, int32_t* proxyId,
        AmbrelFailure* failure);
    int32_t (*resolverRegisterImage)(int32_t resolverId, const char16_t* path, int32_t length,
        const char16_t* symbolPath, int32_t symbolPathLength, int32_t* proxyId, AmbrelFailure* failure);
    int32_t (*resolverRegisterFromCache)(int32_t resolverId, const char16_t* name, int32_t length, int32_t* proxyId,
        AmbrelFailure* failure);
    int32_t (*resolverSetCallback)(int32_t resolverId, const void* callback, AmbrelFailure* failure);
    int32_t (*resolverUninitialize)(int32_t resolverId, AmbrelFailure* failure);
    int32_t (*resolverReleaseComObjects)(int32_t resolverId, void* const* unknowns, int32_t count,
        AmbrelFailure* failure);

    // The proxy of a loaded assembly.
    int32_t (*proxyLocation)(int32_t proxyId, void* sink, AmbrelFailure* failure);
    int32_t (*proxyAssemblyName)(int32_t proxyId, AmbrelAssemblyName* out, AmbrelFailure* failure);
    int32_t (*proxyIsExecutable)(int32_t proxyId, int32_t* isExecutable, AmbrelFailure* failure);
    int32_t (*proxyExecute)(int32_t proxyId, const void* variants, int32_t count, AmbrelFailure* failure);
    int32_t (*proxyInitializeStaticObject)(int32_t proxyId, const char16_t* name, int32_t length, void* dispatch,
        int32_t* found, AmbrelFailure* failure);

    // Compiles on the calling thread in its current domain; *hasErrors tells whether an error was reported.
    int32_t (*compile)(const AmbrelCompileRequest* request, int32_t* hasErrors, AmbrelFailure* failure);

    // Does nothing: the cost of one call into the managed half, for measurements.
    int32_t (*noOperation)();

    // Diagnostics: load contexts of unloaded domains not collected yet (after forced collections
    // when collectFirst is not 0).
    int32_t (*liveUnloadedContexts)(int32_t collectFirst, int32_t* count, AmbrelFailure* failure);
};

} // extern "C"

/*
 * Supplies the table of native functions that the managed half calls. Functions with a parked
 * parameter run their bodies through parkExceptions, which turns a C++ exception into a status and
 * a pointer, since it must not unwind through managed frames. CManagedFailure::ThrowIfFailed can
 * throw such a pointer on, and deleteNativeException disposes of it otherwise. The table is filled
 * by name from AMBREL_NATIVE_API, so every function must be called exactly as its entry.
 */
#include "Runtime/NativeCallbacks.h"

#include <new>
#include <string>

#include <Ambrel/DotNetSupport.h>

#include "Runtime/DiagnosticSink.h"
#include "Runtime/ManagedConversion.h"

namespace Ambrel {
namespace {

using Kovra::CException;

// Runs a callback body; an exception is parked for the managed half instead of crossing it.
template <class TBody> int32_t parkExceptions(void** parked, TBody&& body) noexcept
{
    // *parked is written only when the result is AmbrelCarriedNative; with the other statuses it
    // keeps its former value.
    try {
        body();
        return AmbrelOk;
    } catch (CException* exception) {
        *parked = exception;
    } catch (const std::bad_alloc&) {
        // Reported by status alone, because creating an exception object would need memory again.
        return AmbrelNativeOutOfMemory;
    } catch (...) {
        // Creating the replacement can throw as well, and an exception leaving this noexcept
        // function would end the process.
        try {
            *parked = new CException(u"A native callback of the component failed with an unexpected C++ exception.");
        } catch (...) {
            return AmbrelNativeOutOfMemory;
        }
    }
    return AmbrelCarriedNative;
}

int32_t setString(void* sink, const char16_t* text, int32_t length, void** parked) noexcept
{
    return parkExceptions(parked, [&] { FillStringSink(sink, text, length); });
}

int32_t reportInternalError(const char16_t* file, int32_t fileLength, int32_t line, void** parked) noexcept
{
    return parkExceptions(parked, [&] {
        // With no handler installed the report is dropped and the status is still AmbrelOk.
        if (!Kovra::HasInternalErrorHandler())
            return;
        // Held in a local so that the pointer from c_str() stays valid throughout the call.
        const std::string fileName = CUnicodeString(file, fileLength).ToUtf8();
        Kovra::GenerateInternalError(0, CUnicodeString(), CUnicodeString(), fileName.c_str(), line, 0);
    });
}

int32_t reportWarning(const char16_t* text, int32_t length, void** parked) noexcept
{
    // The exception is a temporary that serves to issue the warning and is not thrown; one thrown
    // by Warning() itself is parked.
    return parkExceptions(parked, [&] { CException(CUnicodeString(text, length)).Warning(); });
}

int32_t hostHandlesWarnings() noexcept
{
    return Kovra::HasWarningHandler() ? 1 : 0;
}

int32_t resolveThroughHost(const void* callback, void* domain, const char16_t* name, int32_t nameLength,
    void* fullNameSink, int32_t* outcome, void** parked) noexcept
{
    *outcome = AmbrelResolvedNone;
    // The outcome is set before the body runs, so a null assembly or a Resolve that throws leaves
    // it at AmbrelResolvedNone.
    return parkExceptions(parked, [&] {
        const auto* host = static_cast<const IAssemblyResolveCallback*>(callback);
        auto* requestingDomain = static_cast<IDomain*>(domain);
        const CPtr<IAssembly> assembly = host->Resolve(requestingDomain, CUnicodeString(name, nameLength));
        if (!assembly)
            return;
        *outcome = assembly->ParentDomain() == requestingDomain ? AmbrelResolvedInThisDomain : AmbrelResolvedInOtherDomain;
        *static_cast<CUnicodeString*>(fullNameSink) = assembly->Info()->FullName();
    });
}

// For a parked exception that is not thrown on. One that ThrowIfFailed throws belongs to its
// catcher and must not be passed here as well.
void deleteNativeException(void* exception) noexcept
{
    static_cast<CException*>(exception)->Delete();
}

// Gives null when the allocation fails, as bad_alloc could not leave a noexcept function. The
// string is released with deleteString.
void* newString() noexcept
{
    return new (std::nothrow) CUnicodeString();
}

const char16_t* stringText(const void* text, int32_t* length) noexcept
{
    const auto* string = static_cast<const CUnicodeString*>(text);
    *length = string->Length();
    // The characters still belong to the string, so the pointer must not be used after
    // deleteString.
    return string->Ptr();
}

void deleteString(void* text) noexcept
{
    delete static_cast<CUnicodeString*>(text);
}

int32_t addDiagnostic(void* diagnostics, const char16_t* file, int32_t fileLength, int32_t line, int32_t column,
    const char16_t* message, int32_t messageLength, const char16_t* code, int32_t codeLength, int32_t isWarning,
    void** parked) noexcept
{
    // The void* must have been made from an IDiagnosticSink*: a cast back from void* does not
    // adjust for a derived class's layout.
    return parkExceptions(parked, [&] {
        static_cast<IDiagnosticSink*>(diagnostics)
            ->Add(file, fileLength, line, column, message, messageLength, code, codeLength, isWarning != 0);
    });
}

// The automation layer's own functions, named as their fields.
constexpr auto* safeArrayCreate = &SafeArrayCreate;
constexpr auto* safeArrayDestroy = &SafeArrayDestroy;
constexpr auto* safeArrayGetDim = &SafeArrayGetDim;
constexpr auto* safeArrayGetElemsize = &SafeArrayGetElemsize;
constexpr auto* safeArrayGetLBound = &SafeArrayGetLBound;
constexpr auto* safeArrayGetUBound = &SafeArrayGetUBound;
constexpr auto* safeArrayPtrOfIndex = &SafeArrayPtrOfIndex;
constexpr auto* variantClear = &VariantClear;
constexpr auto* sysAllocStringLen = &SysAllocStringLen;
constexpr auto* sysStringLen = &SysStringLen;
constexpr auto* sysFreeString = &SysFreeString;

// Designated initialisers must follow the declaration order of the fields, so the list and
// AmbrelNativeApi have to agree on it. An entry without a function of its name does not compile.
#define AMBREL_CALLBACK(result, name, parameters) .name = name,
const AmbrelNativeApi callbacks { AMBREL_NATIVE_API(AMBREL_CALLBACK) };
#undef AMBREL_CALLBACK

} // namespace

// The table has static storage, so the address given to the bootstrap outlives that call.
const AmbrelNativeApi& NativeCallbacks()
{
    return callbacks;
}

} // namespace Ambrel

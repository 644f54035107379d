// Managed failures and strings as the host's types.
#pragma once

#include <utility>

#include <Ambrel/DotNetSupport.h>

#include "Runtime/Bridge.h"

namespace Ambrel {

// String sink of the bridge: the managed string's UTF-16 code units become the library string.
void FillStringSink(void* sink, const char16_t* text, int32_t length);

[[noreturn]] void ThrowDotNetException(const CUnicodeString& fullText, const CUnicodeString& plainMessage);

// The frames a failure's "line\tcolumn\tfile\tmethod" lines give.
CArray<CScriptFrame> ParseScriptFrames(const CUnicodeString& lines);

// What a failed managed export reports; turned into the host's exception.
class CManagedFailure {
public:
    CManagedFailure() : raw { &fullText, &plainMessage, nullptr, &scriptFrames } {}
    CManagedFailure(const CManagedFailure&) = delete;
    CManagedFailure& operator=(const CManagedFailure&) = delete;

    AmbrelFailure* Raw() { return &raw; }
    // An in-house exception that crossed managed frames is thrown on unchanged; a managed failure
    // becomes a CDotNetException.
    void ThrowIfFailed(int32_t status) const;

private:
    CUnicodeString fullText;
    CUnicodeString plainMessage;
    CUnicodeString scriptFrames;
    AmbrelFailure raw;
};

// Calls one export of the managed half; every failure reaches the caller as an exception.
template <class TFunction, class... TArgs> void CallManaged(TFunction function, TArgs&&... args)
{
    CManagedFailure failure;
    failure.ThrowIfFailed(function(std::forward<TArgs>(args)..., failure.Raw()));
}

// A string result of the managed half.
template <class TFunction, class... TArgs> CUnicodeString CallManagedForString(TFunction function, TArgs&&... args)
{
    CUnicodeString result;
    CallManaged(function, std::forward<TArgs>(args)..., &result);
    return result;
}

} // namespace Ambrel

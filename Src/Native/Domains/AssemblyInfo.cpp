/*
 * Turns an assembly identity reported by the managed half into an object that keeps its own
 * strings and numbers. ReadAssemblyInfo has a CAssemblyNameData filled from a file and passes it
 * to the constructor. After that the getters return stored values and make no managed call.
 */
#include "Domains/AssemblyInfo.h"

#include "Errors/CallerErrors.h"
#include "Runtime/DotNetRuntime.h"
#include "Runtime/ManagedConversion.h"

namespace Ambrel {
namespace {

// Writes the high half of a byte first, so 0xB7 gives "b7" and count bytes give count * 2
// characters.
CUnicodeString lowercaseHex(const uint8_t* bytes, int32_t count)
{
    static constexpr char16_t Digits[] = u"0123456789abcdef";
    CUnicodeString text;
    char16_t* buffer = text.GetBufferSetLength(count * 2);
    for (int32_t i = 0; i < count; ++i) {
        buffer[2 * i] = Digits[bytes[i] >> 4];
        buffer[2 * i + 1] = Digits[bytes[i] & 0x0F];
    }
    text.ReleaseBuffer(count * 2);
    return text;
}

} // namespace

CAssemblyInfo::CAssemblyInfo(const CAssemblyNameData* assemblyName)
{
    if (assemblyName == nullptr)
        ThrowInternalError(u"Assembly information was made without a name.");
    const AmbrelAssemblyName& raw = assemblyName->raw;
    fullName = assemblyName->fullName;
    internalName = assemblyName->name;
    // Without a version both numbers keep their initial 0, which looks the same as version 0.0.
    if (raw.hasVersion != 0) {
        majorVersion = raw.majorVersion;
        minorVersion = raw.minorVersion;
    }
    // The length is -1 when there is no token, so the test is for more than 0; otherwise the text
    // stays empty.
    if (raw.publicKeyTokenLength > 0)
        publicKeyToken = lowercaseHex(raw.publicKeyToken, raw.publicKeyTokenLength);
}

CUnicodeString CAssemblyInfo::FullName() const
{
    return fullName;
}

CUnicodeString CAssemblyInfo::InternalName() const
{
    return internalName;
}

int CAssemblyInfo::MajorVersion() const
{
    return majorVersion;
}

int CAssemblyInfo::MinorVersion() const
{
    return minorVersion;
}

CUnicodeString CAssemblyInfo::PublicKeyToken() const
{
    return publicKeyToken;
}

CPtr<IAssemblyInfo> ReadAssemblyInfo(const CUnicodeString& path)
{
    // Its raw part points at its own two strings, which the managed half fills, so it must stay in
    // place during the call.
    CAssemblyNameData name;
    CallManaged(ManagedApi().readAssemblyName, path.Ptr(), path.Length(), &name.raw);
    return CPtr<IAssemblyInfo>(new CAssemblyInfo(&name));
}

} // namespace Ambrel

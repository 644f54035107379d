/*
 * Keeps each string in one malloc block, with the BSTR pointing 8 bytes past its start, just after
 * the stored byte length. The text allocators all end in SysAllocStringByteLen, which writes the
 * layout that the free and length functions step back to read.
 */
#include <Automation/Bstr.h>

#include <cstdlib>
#include <cstring>

namespace {

// The block holds a 4-byte pad, the byte length, the text and a NUL unit.
constexpr size_t headerSize = 8;
constexpr size_t terminatorSize = sizeof(OLECHAR);
// Header, text and terminator together stay within 32 bits: 4294967295 - 8 - 2 leaves 4294967285.
constexpr UINT maxByteLength = UINT32_MAX - headerSize - terminatorSize;

char* blockOf(BSTR bstr)
{
    return reinterpret_cast<char*>(bstr) - headerSize;
}

} // namespace

BSTR SysAllocString(const OLECHAR* text)
{
    if (text == nullptr) {
        return nullptr;
    }
    UINT length = 0;
    while (text[length] != u'\0') {
        length++;
    }
    return SysAllocStringLen(text, length);
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT len)
{
    // Dividing the limit keeps the 32-bit multiplication below from wrapping.
    if (len > maxByteLength / sizeof(OLECHAR)) {
        return nullptr;
    }
    return SysAllocStringByteLen(reinterpret_cast<const char*>(text), len * static_cast<UINT>(sizeof(OLECHAR)));
}

BSTR SysAllocStringByteLen(const char* bytes, UINT len)
{
    if (len > maxByteLength) {
        return nullptr;
    }
    char* block = static_cast<char*>(std::malloc(headerSize + len + terminatorSize));
    if (block == nullptr) {
        return nullptr;
    }
    const uint32_t byteLength = len;
    std::memcpy(block + 4, &byteLength, sizeof(byteLength));
    char* text = block + headerSize;
    if (bytes != nullptr) {
        std::memcpy(text, bytes, len);
    } else {
        // Without source bytes the caller gets zeroed text of the requested length to fill in.
        std::memset(text, 0, len);
    }
    std::memset(text + len, 0, terminatorSize);
    return reinterpret_cast<BSTR>(text);
}

void SysFreeString(BSTR bstr)
{
    if (bstr != nullptr) {
        std::free(blockOf(bstr));
    }
}

UINT SysStringByteLen(BSTR bstr)
{
    if (bstr == nullptr) {
        return 0;
    }
    uint32_t byteLength;
    std::memcpy(&byteLength, blockOf(bstr) + 4, sizeof(byteLength));
    return byteLength;
}

UINT SysStringLen(BSTR bstr)
{
    // An odd byte length rounds down: 5 bytes count as 2 units.
    return SysStringByteLen(bstr) / sizeof(OLECHAR);
}

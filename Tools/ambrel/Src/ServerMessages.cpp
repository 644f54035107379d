/*
 * Packs a list of texts into one length-prefixed block for a stream socket and unpacks it again.
 * SendMessage builds the whole block before it writes; ReceiveMessage reads the four length bytes,
 * then the body, under one deadline, and cuts the body back into texts. Both refuse a body above
 * MaximumMessageBytes.
 */
#include "ServerMessages.h"

#include <cstdint>

namespace AmbrelTool {
namespace {

// Far above any script; a peer that announces more is not read.
constexpr uint32_t MaximumMessageBytes = 256u << 20;

void appendLength(std::string& bytes, size_t length)
{
    // Lowest byte first: 300 is appended as 2C 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((length >> shift) & 0xFF));
}

uint32_t lengthAt(const std::string& bytes, size_t offset)
{
    uint32_t length = 0;
    // From the highest byte down: 2C 01 00 00 gives 1, then 1 * 256 + 44 = 300. The cast keeps
    // bytes from 0x80 up from being sign-extended.
    for (int i = 3; i >= 0; --i)
        length = (length << 8) | static_cast<unsigned char>(bytes[offset + static_cast<size_t>(i)]);
    return length;
}

} // namespace

bool SendMessage(int socket, const TMessage& message)
{
    std::string body;
    for (const std::string& text : message) {
        appendLength(body, text.size());
        body += text;
    }
    if (body.size() > MaximumMessageBytes)
        return false;
    std::string bytes;
    appendLength(bytes, body.size());
    return SendAll(socket, bytes + body);
}

std::optional<TMessage> ReceiveMessage(int socket, TDeadline deadline)
{
    std::string header(4, '\0');
    if (!ReceiveExactly(socket, header.data(), header.size(), deadline))
        return std::nullopt;
    const uint32_t length = lengthAt(header, 0);
    // Checked before the body is allocated, so an announced length alone cannot claim more memory
    // than the limit.
    if (length > MaximumMessageBytes)
        return std::nullopt;
    std::string body(length, '\0');
    if (!ReceiveExactly(socket, body.data(), body.size(), deadline))
        return std::nullopt;
    TMessage message;
    for (size_t offset = 0; offset < body.size();) {
        if (body.size() - offset < 4)
            return std::nullopt;
        const uint32_t textLength = lengthAt(body, offset);
        offset += 4;
        // Compared with what is left, so substr never silently returns a shorter text. A length of
        // 0 is a valid empty text.
        if (textLength > body.size() - offset)
            return std::nullopt;
        message.push_back(body.substr(offset, textLength));
        offset += textLength;
    }
    return message;
}

} // namespace AmbrelTool

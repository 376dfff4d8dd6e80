#include "remote/osc_packet.h"

#include <lo/lo_lowlevel.h>

#include <cstring>
#include <memory>

namespace brv::remote {

namespace {

constexpr char kBundleTag[8] = {'#', 'b', 'u', 'n', 'd', 'l', 'e', '\0'};
constexpr std::size_t kBundleHeader = 16; // tag and time tag

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

struct MessageFree {
    void operator()(lo_message m) const { lo_message_free(m); }
};
using Message = std::unique_ptr<std::remove_pointer_t<lo_message>, MessageFree>;

bool decodeMessage(const std::uint8_t* data, std::size_t size, OscMessage& out) {
    // The decoder converts the arguments in place: it gets a copy.
    std::vector<std::uint8_t> copy(data, data + size);
    int result = 0;
    Message m(lo_message_deserialise(copy.data(), copy.size(), &result));
    if (!m || result != 0) return false;
    const char* path = lo_get_path(copy.data(), static_cast<ssize_t>(copy.size()));
    if (!path) return false;
    out.address = path;
    const char* types = lo_message_get_types(m.get());
    lo_arg** argv = lo_message_get_argv(m.get());
    const int argc = lo_message_get_argc(m.get());
    for (int i = 0; i < argc; ++i) {
        // The arguments stand at 4-byte steps in the message: read their
        // bytes out rather than through the (8-byte) argument type.
        const auto* bytes = reinterpret_cast<const unsigned char*>(argv[i]);
        const auto read = [bytes](auto value) {
            std::memcpy(&value, bytes, sizeof value);
            return value;
        };
        OscArg arg;
        arg.type = types[i];
        switch (types[i]) {
        case LO_INT32: arg.integer = read(std::int32_t{}); break;
        case LO_INT64: arg.integer = read(std::int64_t{}); break;
        case LO_FLOAT: arg.real = read(float{}); break;
        case LO_DOUBLE: arg.real = read(double{}); break;
        case LO_TRUE: arg.integer = 1; break;
        case LO_FALSE: arg.integer = 0; break;
        case LO_STRING:
        case LO_SYMBOL: arg.text = reinterpret_cast<const char*>(bytes); break;
        default: break; // kept with its type only: no command takes it
        }
        out.args.push_back(std::move(arg));
    }
    return true;
}

void decodeElement(const std::uint8_t* data, std::size_t size, int depth, std::size_t maxMessages, OscPacket& packet) {
    if (packet.messages.size() >= maxMessages) {
        packet.truncated = true;
        return;
    }
    if (size >= kBundleHeader && std::memcmp(data, kBundleTag, sizeof kBundleTag) == 0) {
        if (depth >= kMaxBundleDepth) {
            ++packet.malformed;
            return;
        }
        packet.bundle = true;
        std::size_t at = kBundleHeader;
        while (at < size) {
            if (size - at < 4) {
                ++packet.malformed;
                return;
            }
            const std::uint32_t length = bigEndian32(data + at);
            at += 4;
            if (length == 0 || length % 4 != 0 || length > size - at) {
                ++packet.malformed;
                return;
            }
            decodeElement(data + at, length, depth + 1, maxMessages, packet);
            if (packet.truncated) return;
            at += length;
        }
        return;
    }
    OscMessage message;
    if (decodeMessage(data, size, message)) packet.messages.push_back(std::move(message));
    else ++packet.malformed;
}

} // namespace

OscPacket decodeOscPacket(const std::uint8_t* data, std::size_t size, std::size_t maxMessages) {
    OscPacket packet;
    if (size == 0 || size % 4 != 0) {
        packet.malformed = 1;
        return packet;
    }
    decodeElement(data, size, 0, maxMessages, packet);
    return packet;
}

std::vector<std::uint8_t> encodeOscMessage(std::string_view address, const std::vector<OscArg>& args) {
    Message m(lo_message_new());
    for (const OscArg& arg : args) {
        if (arg.type == 'i') lo_message_add_int32(m.get(), static_cast<std::int32_t>(arg.integer));
        if (arg.type == 's') lo_message_add_string(m.get(), arg.text.c_str());
    }
    const std::string path(address);
    std::size_t size = 0;
    void* bytes = lo_message_serialise(m.get(), path.c_str(), nullptr, &size);
    std::vector<std::uint8_t> out;
    if (bytes) {
        out.assign(static_cast<std::uint8_t*>(bytes), static_cast<std::uint8_t*>(bytes) + size);
        std::free(bytes);
    }
    return out;
}

} // namespace brv::remote

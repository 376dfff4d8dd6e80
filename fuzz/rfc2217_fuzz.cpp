// Bytes from a network serial server (or a client, for the emulator's side)
// through the Telnet Com Port Control session: option requests, server
// reports and escaped data mixed. The same bytes fed in one chunk, byte by
// byte and cut at points chosen by the input must give the same data, the
// same answers and the same session state; the data is never longer than
// the input, and the answers stay in proportion to it. Any mismatch aborts.
//
// Input: byte 0 picks the role (bit 7) and the number of cut points (0 to
// 7), the next bytes place them; the rest is what the peer sends.
#include "device/rfc2217.h"
#include "fuzz/fuzz_chunks.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using brv::rfc2217::Session;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "rfc2217_fuzz: %s\n", what);
    std::abort();
}

struct Outcome {
    std::string data, reply;
    brv::rfc2217::LineState peer;
    bool comPort = false;
    bool suspended = false;
    bool operator==(const Outcome&) const = default;
};

Outcome feed(Session::Role role, const std::vector<std::string>& chunks) {
    Session session(role);
    Outcome out;
    for (const auto& chunk : chunks) session.receive(chunk, out.data, out.reply);
    out.peer = session.peerLine();
    out.comPort = session.comPortActive();
    out.suspended = session.suspended();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    brv::fuzz::Chunkings in;
    if (!brv::fuzz::readChunkings(data, size, in)) return 0;
    const Session::Role role = (in.flags & 0x80) ? Session::Role::Server : Session::Role::Client;
    const Outcome whole = feed(role, {in.text});
    if (whole.data.size() > in.text.size()) fail("more data out than bytes in");
    // The longest answer to the shortest request (three bytes: a DO
    // COM-PORT-OPTION after a DONT) is the line settings; every other
    // answer is shorter for the bytes that asked for it.
    const std::size_t settings = Session::lineSettings({}).size();
    if (whole.reply.size() > (settings + 3) * (in.text.size() / 3 + 1)) fail("answers out of proportion to the input");
    if (!(feed(role, in.bytes) == whole)) fail("byte by byte differs from one chunk");
    if (!(feed(role, in.pieces) == whole)) fail("cut into pieces differs from one chunk");
    return 0;
}

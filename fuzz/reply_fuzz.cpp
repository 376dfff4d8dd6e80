// Reply bytes from a unit into a link's register mirror. The same bytes fed
// in one chunk, byte by byte and cut at points chosen by the input must give
// the same lines, the same mirror and the same leftover buffer; every report
// must store what its line says; the buffer never grows past a line's worth.
// Any mismatch aborts.
//
// Input: byte 0 gives the number of cut points (0 to 7), the next bytes
// place them; the rest is what the unit sends.
#include "device/reply_framing.h"
#include "device/unit_link.h"
#include "device/virtual_event_loop.h"
#include "fuzz/fuzz_chunks.h"
#include "tests/support/fake_port.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace brv;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "reply_fuzz: %s\n", what);
    std::abort();
}

void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

struct Outcome {
    std::vector<std::string> lines;   // every framed line, matched or not
    std::vector<std::string> reports; // received line, then register and stored value
    std::array<std::uint32_t, kRegisterCount> mirror{};
    std::vector<std::uint32_t> slots;
    std::string leftover;
    TLinkState state = lsRESET;
    bool operator==(const Outcome&) const = default;
};

Outcome feed(const std::vector<std::string>& chunks) {
    VirtualEventLoop loop;
    auto owned = std::make_unique<test::FakePort>();
    test::FakePort* port = owned.get();
    Tlvx7340r link(loop, std::move(owned));
    link.setTag(1);
    Outcome out;
    std::optional<ReplyMatch> pending;
    link.OnRecString = [&](Tlvx7340r* l, int) {
        pending = matchReply(l->receivedString());
        check(pending.has_value(), "a received string that matches no register");
        check(l->receivedString().size() <= kMaxReplyText, "a line longer than the framing allows");
        out.reports.push_back(l->receivedString());
    };
    for (std::size_t i = 0; i < kRegisterCount; ++i) {
        const Reg r = static_cast<Reg>(i);
        link.changeEvent(r) = [&, r, i](Tlvx7340r* l, int) {
            check(pending && pending->reg == r, "a change event for another register than the line's");
            check(l->mirror(r) == storedValue(r, pending->value), "the mirror does not hold the reported value");
            out.reports.push_back(std::to_string(i) + "=" + std::to_string(l->mirror(r)));
            pending.reset();
        };
    }
    link.setPortName("fuzz");
    ReplyFramer framer;
    for (const auto& chunk : chunks) {
        framer.feed(chunk, [&](std::string&& line) { out.lines.push_back(std::move(line)); });
        port->receive(chunk);
        const std::string& b = link.receiveBuffer();
        check(b.size() <= kMaxReplyText || (b.size() == kShedLength && b.back() == '\r'),
              "the buffer holds more than a line's worth");
        check(b.find("\r\n") == std::string::npos, "a complete line left in the buffer");
    }
    check(!pending, "a received string without its change event");
    for (std::size_t i = 0; i < kRegisterCount; ++i) out.mirror[i] = link.mirror(static_cast<Reg>(i));
    for (Reg r : kPerInputRegisters)
        for (int input = 0; input < kInputCount; ++input) out.slots.push_back(link.perInput(r, input));
    out.leftover = link.receiveBuffer();
    check(out.leftover == framer.buffer(), "the link's buffer is not the framer's");
    out.state = link.linkState();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    brv::fuzz::Chunkings in;
    if (!brv::fuzz::readChunkings(data, size, in)) return 0;
    const Outcome whole = feed({in.text});
    if (!(feed(in.bytes) == whole)) fail("byte by byte differs from one chunk");
    if (!(feed(in.pieces) == whole)) fail("cut into pieces differs from one chunk");
    return 0;
}

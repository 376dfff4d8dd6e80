// Reply parsing over a full register dump: every register's reply line and
// the per-input lines of all 22 inputs, each after its PCH line. The wire
// brings at most sixteen ports x 960 bytes/s = 15,360 bytes/s; the figures
// say how far above that one core frames and matches.
#include "device/reply_framing.h"
#include "device/unit_link.h"
#include "device/virtual_event_loop.h"
#include "tests/support/fake_port.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace brv;

std::vector<std::string> dumpLines() {
    std::vector<std::string> lines{"#1"};
    for (std::size_t i = 0; i + 1 < kRegisterCount; ++i)
        lines.push_back(std::string(kRegisters[i].prefix) + std::to_string((i * 37) % 300));
    for (int input = 0; input < kInputCount; ++input) {
        lines.push_back("PCH" + std::to_string(input));
        for (Reg r : kPerInputRegisters)
            lines.push_back(std::string(registerInfo(r).prefix) + std::to_string(input % 7));
    }
    lines.push_back("#0");
    return lines;
}

std::string dumpText() {
    std::string text;
    for (const auto& line : dumpLines()) text += line + "\r\n";
    return text;
}

void BM_MatchReply(benchmark::State& state) {
    const std::vector<std::string> lines = dumpLines();
    std::size_t bytes = 0;
    for (const auto& l : lines) bytes += l.size() + 2;
    for (auto _ : state)
        for (const auto& l : lines) benchmark::DoNotOptimize(matchReply(l));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
}
BENCHMARK(BM_MatchReply);

// Through a link: framing, matching, mirror, per-input slots and one change
// event per line, with the dump cut into chunks of range(0) bytes.
void BM_LinkReceive(benchmark::State& state) {
    const std::string text = dumpText();
    const auto chunkSize = static_cast<std::size_t>(state.range(0));
    std::vector<std::string> chunks;
    for (std::size_t i = 0; i < text.size(); i += chunkSize) chunks.push_back(text.substr(i, chunkSize));

    VirtualEventLoop loop;
    auto owned = std::make_unique<test::FakePort>();
    test::FakePort* port = owned.get();
    Tlvx7340r link(loop, std::move(owned));
    std::size_t events = 0;
    for (std::size_t i = 0; i < kRegisterCount; ++i)
        link.changeEvent(static_cast<Reg>(i)) = [&events](Tlvx7340r*, int) { ++events; };
    link.setPortName("bench");
    for (auto _ : state)
        for (const auto& c : chunks) port->receive(c);
    benchmark::DoNotOptimize(events);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["times_wire_limit"] =
        benchmark::Counter(static_cast<double>(text.size()) / 15360.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LinkReceive)->Arg(1)->Arg(16)->Arg(4096);

} // namespace

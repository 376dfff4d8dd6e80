#include "device/reply_framing.h"

#include <array>

namespace brv {

namespace {

constexpr int digitValue(char c, int base) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    return d < base ? d : -1;
}

// The table's indices grouped by the first character of their prefix, each
// group in index order, so that matching tries only the prefixes that can
// begin the line and still meets them in table order.
struct PrefixIndex {
    std::array<std::uint8_t, kRegisterCount> order{};
    std::array<std::uint16_t, 257> start{};
};

constexpr PrefixIndex buildPrefixIndex() {
    PrefixIndex p;
    std::array<std::uint16_t, 256> count{};
    for (const auto& info : kRegisters) ++count[static_cast<unsigned char>(info.prefix[0])];
    for (std::size_t c = 0; c < 256; ++c) p.start[c + 1] = static_cast<std::uint16_t>(p.start[c] + count[c]);
    std::array<std::uint16_t, 256> fill{};
    for (std::size_t i = 0; i < kRegisterCount; ++i) {
        const auto c = static_cast<unsigned char>(kRegisters[i].prefix[0]);
        p.order[p.start[c] + fill[c]++] = static_cast<std::uint8_t>(i);
    }
    return p;
}

constexpr PrefixIndex kPrefixIndex = buildPrefixIndex();

} // namespace

std::optional<std::uint32_t> convertReplyValue(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < s.size() && (s[i] == '$' || s[i] == 'x')) {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && s[i + 1] == 'x') {
        base = 16;
        i += 2;
    }
    if (i == s.size()) return std::nullopt;
    std::uint64_t value = 0;
    bool tooLarge = false;
    for (; i < s.size(); ++i) {
        const int d = digitValue(s[i], base);
        if (d < 0) return std::nullopt;
        // Keep checking the digits after an overflow: trailing characters
        // still make the whole text fail, and value never wraps.
        if (!tooLarge) {
            value = value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
            tooLarge = value > 0xFFFFFFFFu;
        }
    }
    if (tooLarge || (negative && value != 0)) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

std::optional<ReplyMatch> matchReply(std::string_view line) {
    if (line.empty()) return std::nullopt;
    const auto c = static_cast<unsigned char>(line[0]);
    for (std::size_t k = kPrefixIndex.start[c]; k < kPrefixIndex.start[c + 1]; ++k) {
        const std::size_t index = kPrefixIndex.order[k];
        const std::string_view prefix = kRegisters[index].prefix;
        if (!line.starts_with(prefix)) continue;
        const Reg reg = static_cast<Reg>(index);
        if (line.size() == prefix.size()) return ReplyMatch{reg, 0};
        if (const auto value = convertReplyValue(line.substr(prefix.size()))) return ReplyMatch{reg, *value};
    }
    return std::nullopt;
}

std::string_view trailingIdentification(std::string_view line) {
    const auto at = line.rfind(registerInfo(Reg::DEV).prefix);
    if (at == std::string_view::npos || at == 0) return {};
    const std::string_view tail = line.substr(at);
    const auto match = matchReply(tail);
    return match && match->reg == Reg::DEV ? tail : std::string_view{};
}

} // namespace brv

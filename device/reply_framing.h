#pragma once

#include "device/command_table.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brv {

// Longest reply text the framing waits for; a line that grows past it
// before its CR LF is shed, 11 characters at a time.
inline constexpr std::size_t kMaxReplyText = 10;
inline constexpr std::size_t kShedLength = kMaxReplyText + 1;

// The value text after a reply prefix, converted as a whole: optional
// leading blanks, an optional sign, then decimal digits or hexadecimal
// digits after "$", "x" or "0x". Anything left over, no digit at all, or a
// number outside 0..4294967295 (a negative one, or one of more than 32
// bits) gives nullopt. Safe for text of any length.
std::optional<std::uint32_t> convertReplyValue(std::string_view text);

struct ReplyMatch {
    Reg reg;
    std::uint32_t value;
    friend bool operator==(const ReplyMatch&, const ReplyMatch&) = default;
};

// The first register, in table order, whose reply prefix begins the line
// and whose rest converts (the prefix alone reads as 0). A shorter prefix
// that begins a longer one does not shadow it: VSTD1 passes "VS" (rest TD1
// does not convert) and matches "VSTD". A value out of range does not
// convert, so such a line is dropped unless a later prefix matches it.
std::optional<ReplyMatch> matchReply(std::string_view line);

// The identification reply ("DEV" and a value) at the end of a line, after
// other bytes: noise that came just before the answer to a probe spoils the
// line's start, not the answer. The tail from "DEV" on when it matches as
// the DEV register, otherwise empty (also for a line that starts with it).
std::string_view trailingIdentification(std::string_view line);

// "E10" (unknown command) and "E13" (refused) replies: the unit is alive.
constexpr bool isErrorReply(std::string_view line) { return line.starts_with("E10") || line.starts_with("E13"); }

// The receive buffer of one unit. Bytes are framed one at a time, so the
// lines that come out never depend on how the line was cut into chunks:
// - CR LF ends a line (its text is what came before, without CR LF);
// - once more than 10 characters wait without a line end, the first 11 are
//   discarded (noise, a lost CR LF). A CR right after 10 characters is kept
//   for one more byte, as it may be the start of the line end.
// After every byte the buffer holds at most 10 characters, or 10 and a CR.
class ReplyFramer {
public:
    // Appends the chunk and calls onLine(std::string line) for every line
    // completed, in order. onLine may feed this framer again or clear it.
    template <class OnLine> void feed(std::string_view chunk, OnLine&& onLine) {
        for (const char c : chunk) {
            buffer_.push_back(c);
            const std::size_t n = buffer_.size();
            if (c == '\n' && n >= 2 && buffer_[n - 2] == '\r') {
                std::string line(buffer_, 0, n - 2);
                buffer_.clear();
                onLine(std::move(line));
            } else if (n > kMaxReplyText && !(n == kShedLength && c == '\r')) {
                buffer_.erase(0, kShedLength);
            }
        }
    }

    const std::string& buffer() const { return buffer_; }
    void clear() { buffer_.clear(); }

private:
    std::string buffer_;
};

} // namespace brv

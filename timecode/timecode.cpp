/*
 * Converts between timecode addresses, frame counts from midnight and microseconds, and reads and
 * writes addresses and rates as text. The frame number is the middle step: microseconds become a
 * frame number first and an address after that. Addresses are counted at the nominal rate but time
 * is measured with the exact ratio, and the two differ only for Fps2997Drop. frameNumber() and
 * toMicroseconds() do not check their address, so isValid() has to come first for one from
 * outside.
 */
#include "timecode/timecode.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace brv::tc {

namespace {

// Drop-frame counts: a minute of 1798 frames, ten minutes of 17982.
constexpr std::int64_t kDropMinute = 30 * 60 - 2;
// The first of the ten minutes drops no numbers, hence the 2 added back.
constexpr std::int64_t kDropTenMinutes = 10 * kDropMinute + 2;

bool isDrop(FrameRate rate) { return rate == FrameRate::Fps2997Drop; }

// A rate as frames per second = num / den.
struct Ratio {
    std::int64_t num;
    std::int64_t den;
};
Ratio ratio(FrameRate rate) {
    switch (rate) {
    case FrameRate::Fps24: return {24, 1};
    case FrameRate::Fps25: return {25, 1};
    case FrameRate::Fps2997Drop: return {30000, 1001};
    case FrameRate::Fps30: break;
    }
    return {30, 1};
}

// The remainder takes the sign of n, so -1 becomes period - 1: the frame before midnight is the
// day's last.
std::int64_t wrap(std::int64_t n, std::int64_t period) {
    n %= period;
    return n < 0 ? n + period : n;
}

} // namespace

int nominalFps(FrameRate rate) {
    switch (rate) {
    case FrameRate::Fps24: return 24;
    case FrameRate::Fps25: return 25;
    case FrameRate::Fps2997Drop:
    case FrameRate::Fps30: break;
    }
    return 30;
}

double frameLengthUs(FrameRate rate) {
    const Ratio r = ratio(rate);
    return 1e6 * static_cast<double>(r.den) / static_cast<double>(r.num);
}

std::optional<FrameRate> parseFrameRate(std::string_view text) {
    struct Name {
        std::string_view text;
        FrameRate rate;
    };
    static constexpr std::array<Name, 6> names = {{{"24", FrameRate::Fps24},
                                                   {"25", FrameRate::Fps25},
                                                   {"29.97", FrameRate::Fps2997Drop},
                                                   {"29.97df", FrameRate::Fps2997Drop},
                                                   {"30df", FrameRate::Fps2997Drop},
                                                   {"30", FrameRate::Fps30}}};
    for (const Name& n : names)
        if (n.text == text) return n.rate;
    return std::nullopt;
}

std::string frameRateName(FrameRate rate) {
    switch (rate) {
    case FrameRate::Fps24: return "24";
    case FrameRate::Fps25: return "25";
    case FrameRate::Fps2997Drop: return "29.97";
    case FrameRate::Fps30: break;
    }
    return "30";
}

bool isValid(const Timecode& t, FrameRate rate) {
    if (t.hours < 0 || t.hours > 23 || t.minutes < 0 || t.minutes > 59 || t.seconds < 0 || t.seconds > 59 ||
        t.frames < 0 || t.frames >= nominalFps(rate))
        return false;
    // Numbers 0 and 1 are skipped at the start of a minute, except each tenth: 00:01:00;01 does
    // not exist, 00:10:00;00 does.
    return !(isDrop(rate) && t.seconds == 0 && t.frames < 2 && t.minutes % 10 != 0);
}

std::int64_t framesPerDay(FrameRate rate) {
    return isDrop(rate) ? 24 * 6 * kDropTenMinutes : std::int64_t{24} * 3600 * nominalFps(rate);
}

std::int64_t frameNumber(const Timecode& t, FrameRate rate) {
    const std::int64_t fps = nominalFps(rate);
    const std::int64_t minutes = std::int64_t{60} * t.hours + t.minutes;
    std::int64_t n = (minutes * 60 + t.seconds) * fps + t.frames;
    // Two numbers went missing in each minute begun, except each tenth: 00:01:00;02 reads as 1802
    // and is frame 1800, right after 00:00:59;29.
    if (isDrop(rate)) n -= 2 * (minutes - minutes / 10);
    return n;
}

Timecode fromFrameNumber(std::int64_t frame, FrameRate rate) {
    std::int64_t n = wrap(frame, framesPerDay(rate));
    if (isDrop(rate)) {
        // Put the left-out numbers back, so the count reads as plain 30 fps.
        const std::int64_t tens = n / kDropTenMinutes;
        const std::int64_t rest = n % kDropTenMinutes;
        // Each ten minutes left out 18 numbers. The first minute of a ten has 1800 frames, two
        // more than the others, hence rest - 2: frame 1799 gains nothing, frame 1800 gains 2 and
        // becomes 00:01:00;02.
        n += 18 * tens + (rest > 1 ? 2 * ((rest - 2) / kDropMinute) : 0);
    }
    const std::int64_t fps = nominalFps(rate);
    Timecode t;
    t.frames = static_cast<int>(n % fps);
    n /= fps;
    t.seconds = static_cast<int>(n % 60);
    n /= 60;
    t.minutes = static_cast<int>(n % 60);
    t.hours = static_cast<int>(n / 60);
    return t;
}

std::int64_t toMicroseconds(const Timecode& t, FrameRate rate) {
    const Ratio r = ratio(rate);
    // Multiplied before dividing, so only the final result is truncated; a day's frames stay far
    // inside 64 bits.
    return frameNumber(t, rate) * 1000000 * r.den / r.num;
}

Timecode fromMicroseconds(std::int64_t us, FrameRate rate) {
    const Ratio r = ratio(rate);
    // Rounded so that the microsecond a frame starts on (truncated from its
    // exact start) still belongs to that frame.
    const std::int64_t scaled = us * r.num;
    const std::int64_t perFrame = 1000000 * r.den;
    std::int64_t frame = scaled / perFrame;
    // Division truncates towards zero; a negative time must round down to the earlier frame.
    if (scaled % perFrame != 0 && scaled < 0) --frame;
    // At Fps2997Drop frame 1 starts at 33366.67 us, truncated to 33366. That is 20000 scaled units
    // short of the frame, less than one microsecond (30000), so it counts as frame 1; 33365 stays
    // in frame 0.
    if ((frame + 1) * perFrame - scaled < r.num) ++frame;
    return fromFrameNumber(frame, rate);
}

std::optional<Timecode> parseTimecode(std::string_view text, FrameRate rate) {
    if (text.size() != 11) return std::nullopt;
    std::array<int, 4> field{};
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char* begin = text.data() + i * 3;
        if (i > 0) {
            const char separator = text[i * 3 - 1];
            if (separator != ':' && !(i == 3 && (separator == ';' || separator == '.'))) return std::nullopt;
        }
        const auto [end, error] = std::from_chars(begin, begin + 2, field[i]);
        // The end must be checked too, as from_chars stops without an error after one digit of
        // "1:". It does accept "-1", which isValid() refuses below.
        if (error != std::errc() || end != begin + 2) return std::nullopt;
    }
    const Timecode t{field[0], field[1], field[2], field[3]};
    if (!isValid(t, rate)) return std::nullopt;
    return t;
}

std::string formatTimecode(const Timecode& t, FrameRate rate) {
    char text[16];
    // The remainders bound each field to two digits and a possible minus sign, so even an invalid
    // address fits in 16 bytes with its NUL.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d%c%02d", t.hours % 100, t.minutes % 100, t.seconds % 100,
                  isDrop(rate) ? ';' : ':', t.frames % 100);
    return text;
}

} // namespace brv::tc

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brv::tc {

// The frame rates that timecode carries. 29.97 is always drop-frame: frame
// numbers 0 and 1 are left out at the start of every minute except every
// tenth, so that the count keeps up with the clock on the wall.
enum class FrameRate { Fps24, Fps25, Fps2997Drop, Fps30 };

// Frames numbered in one second of the count (30 for 29.97 drop-frame).
int nominalFps(FrameRate rate);
// The real length of one frame in microseconds (33366.67 for 29.97).
double frameLengthUs(FrameRate rate);
// "24", "25", "29.97" (also "29.97df", "30df") or "30".
std::optional<FrameRate> parseFrameRate(std::string_view text);
std::string frameRateName(FrameRate rate);

// One timecode address, HH:MM:SS:FF, valid for its rate when built through
// the functions below.
struct Timecode {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int frames = 0;
    bool operator==(const Timecode&) const = default;
};

// Whether the address exists at this rate (the numbers in range, and not
// one of the frames that drop-frame leaves out).
bool isValid(const Timecode& t, FrameRate rate);

// Frames since 00:00:00:00 and back; the count wraps at 24 hours.
std::int64_t frameNumber(const Timecode& t, FrameRate rate);
Timecode fromFrameNumber(std::int64_t frame, FrameRate rate);
std::int64_t framesPerDay(FrameRate rate);

// Where the address is on the clock: microseconds since 00:00:00:00.
std::int64_t toMicroseconds(const Timecode& t, FrameRate rate);
// The address of the frame that holds this moment (the day wraps).
Timecode fromMicroseconds(std::int64_t us, FrameRate rate);
constexpr std::int64_t kDayUs = 24LL * 3600 * 1000 * 1000;

// "HH:MM:SS:FF"; the last separator may be ';' or '.', as drop-frame is
// often written. Nothing for anything that is not a valid address.
std::optional<Timecode> parseTimecode(std::string_view text, FrameRate rate);
// "HH:MM:SS:FF", with ';' before the frames at 29.97 drop-frame.
std::string formatTimecode(const Timecode& t, FrameRate rate);

} // namespace brv::tc

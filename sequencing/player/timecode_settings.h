#pragma once

#include "timecode/timecode.h"

#include <optional>
#include <string>

namespace brv {

// What the "&Play" tab's timecode block was set to, kept between runs in
// "timecode.ini" of the configuration folder: the source (by its name as
// shown), the WAV file or Art-Net address typed, the start time and the
// rate. The mode is not kept: the program always starts on its own clock,
// so that no source opens before the operator asks for it.
struct TTimecodeSettings {
    std::string source;
    std::string where;
    tc::Timecode start;
    tc::FrameRate rate = tc::FrameRate::Fps25;
    bool operator==(const TTimecodeSettings&) const = default;

    static constexpr const char* kFileName = "timecode.ini";
    // Nothing when the file is missing, unreadable or holds no valid start.
    static std::optional<TTimecodeSettings> read(const std::string& path);
    // Throws EFileError.
    void write(const std::string& path) const;
};

} // namespace brv

#pragma once

#include "timecode/timecode.h"

#include <optional>
#include <string>

namespace brv {

// A playlist entry's own start on the timecode. It is kept beside the
// entry's sequence file, in "<file>.timecode" ("Start=HH:MM:SS:FF" and
// "Rate=25", CR LF), so that the ".hpl" and ".seq" files stay exactly as
// other readers expect them; every playlist that lists the file finds it.
struct TEntryStart {
    tc::Timecode start;
    tc::FrameRate rate = tc::FrameRate::Fps25;
    bool operator==(const TEntryStart&) const = default;
};

// The start and rate of a timecode file's "Start=" and "Rate=" lines, read
// from a small file (up to 4 KiB); nothing when the file cannot be read or
// either value does not parse. The file's text comes along for the
// caller's other keys.
struct TStartAndRate {
    TEntryStart value;
    std::string text;
};
std::optional<TStartAndRate> readStartAndRate(const std::string& path);

std::string entryStartPath(const std::string& sequenceFile);
// Nothing when there is no such file or it does not hold a start.
std::optional<TEntryStart> readEntryStart(const std::string& sequenceFile);
// Writes the side file, or removes it for none. Throws EFileError.
void writeEntryStart(const std::string& sequenceFile, const std::optional<TEntryStart>& start);

} // namespace brv

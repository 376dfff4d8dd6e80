/*
 * Keeps the timecode settings as key=value lines. Reading yields nothing when readStartAndRate
 * fails, whatever the other keys hold.
 */
#include "sequencing/player/timecode_settings.h"

#include "model/line_file.h"
#include "sequencing/player/entry_start.h"

namespace brv {

std::optional<TTimecodeSettings> TTimecodeSettings::read(const std::string& path) {
    const auto read = readStartAndRate(path);
    if (!read) return std::nullopt;
    const TKeyValueIndex keys(read->text);
    return TTimecodeSettings{std::string(keys.value("Source")), std::string(keys.value("Where")), read->value.start,
                             read->value.rate};
}

void TTimecodeSettings::write(const std::string& path) const {
    // The start is formatted at the rate saved beside it, so the two lines belong together.
    saveFileAtomically(path,
                       joinLines({"Source=" + source, "Where=" + where, "Start=" + tc::formatTimecode(start, rate),
                                  "Rate=" + tc::frameRateName(rate)}));
}

} // namespace brv

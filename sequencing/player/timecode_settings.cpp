#include "sequencing/player/timecode_settings.h"

#include "model/line_file.h"

namespace brv {

namespace {
constexpr std::size_t kMaxFile = 4096;
}

std::optional<TTimecodeSettings> TTimecodeSettings::read(const std::string& path) {
    std::optional<std::string> text;
    try {
        text = loadFileBytes(path, kMaxFile);
    } catch (const EFileError&) {
        return std::nullopt;
    }
    if (!text) return std::nullopt;
    const TKeyValueIndex keys(*text);
    const auto rate = tc::parseFrameRate(keys.value("Rate"));
    if (!rate) return std::nullopt;
    const auto start = tc::parseTimecode(keys.value("Start"), *rate);
    if (!start) return std::nullopt;
    return TTimecodeSettings{std::string(keys.value("Source")), std::string(keys.value("Where")), *start, *rate};
}

void TTimecodeSettings::write(const std::string& path) const {
    saveFileAtomically(path, joinLines({"Source=" + source, "Where=" + where,
                                        "Start=" + tc::formatTimecode(start, rate), "Rate=" + tc::frameRateName(rate)}));
}

} // namespace brv

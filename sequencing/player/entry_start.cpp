#include "sequencing/player/entry_start.h"

#include "model/line_file.h"

#include <cstdio>
#include <utility>

namespace brv {

namespace {
constexpr std::size_t kMaxSideFile = 4096;
}

std::string entryStartPath(const std::string& sequenceFile) { return sequenceFile + ".timecode"; }

std::optional<TStartAndRate> readStartAndRate(const std::string& path) {
    std::optional<std::string> text;
    try {
        text = loadFileBytes(path, kMaxSideFile);
    } catch (const EFileError&) {
        return std::nullopt;
    }
    if (!text) return std::nullopt;
    const TKeyValueIndex keys(*text);
    const auto rate = tc::parseFrameRate(keys.value("Rate"));
    if (!rate) return std::nullopt;
    const auto start = tc::parseTimecode(keys.value("Start"), *rate);
    if (!start) return std::nullopt;
    return TStartAndRate{TEntryStart{*start, *rate}, std::move(*text)};
}

std::optional<TEntryStart> readEntryStart(const std::string& sequenceFile) {
    const auto read = readStartAndRate(entryStartPath(sequenceFile));
    if (!read) return std::nullopt;
    return read->value;
}

void writeEntryStart(const std::string& sequenceFile, const std::optional<TEntryStart>& start) {
    const std::string path = entryStartPath(sequenceFile);
    if (!start) {
        std::remove(path.c_str());
        return;
    }
    saveFileAtomically(path, joinLines({"Start=" + tc::formatTimecode(start->start, start->rate),
                                        "Rate=" + tc::frameRateName(start->rate)}));
}

} // namespace brv

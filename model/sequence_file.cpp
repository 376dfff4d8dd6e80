// The ".seq" file of a sequence: a header (name, length in seconds, number
// of effects), an empty line, then 14 lines and an empty line per record.

#include "model/effect_lines.h"
#include "model/line_file.h"
#include "model/sequence.h"

namespace brv {

namespace {
constexpr std::string_view kNameKey = "Name of Sequence";
constexpr std::string_view kDurationKey = "Duration of Sequence";
constexpr std::string_view kCountKey = "Nombre d'effet";
} // namespace

std::string TSequence::toText() const {
    std::vector<std::string> lines;
    lines.reserve(4 + FEffectList.size() * 15);
    // A sequence saved without a name could never be opened again (the name
    // is what marks a sequence file), so it is saved under the default name.
    lines.push_back(std::string(kNameKey) + "=" + (FName.empty() ? std::string("No Name") : oneLine(FName)));
    lines.push_back(std::string(kDurationKey) + "=" + std::to_string(FDur));
    lines.push_back(std::string(kCountKey) + "=" + std::to_string(FEffectList.size()));
    lines.emplace_back();
    int n = 0;
    for (const auto& e : FEffectList) {
        appendEffectLines(lines, ++n, *e);
        lines.emplace_back();
    }
    return joinLines(lines);
}

bool TSequence::writeFile() const {
    if (FSeqFileName.empty()) return false;
    saveFileAtomically(FSeqFileName, toText());
    return true;
}

bool TSequence::readText(std::string_view text) {
    const TKeyValueIndex index(text);
    const std::string_view name = index.value(kNameKey);
    if (name.empty()) return false;
    const int count = boundedEffectCount(index.number(kCountKey));
    TRecords records;
    int withoutUnit = 0;
    for (int n = 1; n <= count; ++n) {
        auto e = readEffectLines(index, n);
        if (e->Device() == 0) ++withoutUnit;
        else records.push_back(std::move(e));
    }
    FRecordsWithoutUnit = withoutUnit;
    FName = name;
    FDur = index.number(kDurationKey);
    FSelectionList.clear();
    FEffectList = std::move(records);
    return true;
}

bool TSequence::readFile() {
    const auto bytes = loadFileBytes(FSeqFileName);
    return bytes && readText(*bytes);
}

} // namespace brv

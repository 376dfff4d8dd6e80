// The ".ebx" file of an effect list: a header (name, number of effects), an
// empty line, then per record its name, its 14 field lines and an empty line.

#include "model/effect_lines.h"
#include "model/effect_list.h"
#include "model/line_file.h"

namespace brv {

namespace {
constexpr std::string_view kNameKey = "Name of Effect List";
constexpr std::string_view kCountKey = "Number of effect";
constexpr std::string_view kEffectNameKey = "Effect Name";

std::string effectNameKey(int n) { return std::to_string(n) + " " + std::string(kEffectNameKey); }
} // namespace

std::string TEffectList::toText() const {
    std::vector<std::string> lines;
    lines.reserve(3 + FItems.size() * 16);
    // Without a name the list could never be read back: save the default.
    lines.push_back(std::string(kNameKey) + "=" + (FlistName.empty() ? std::string("No Name") : oneLine(FlistName)));
    lines.push_back(std::string(kCountKey) + "=" + std::to_string(FItems.size()));
    lines.emplace_back();
    int n = 0;
    for (const auto& e : FItems) {
        ++n;
        lines.push_back(effectNameKey(n) + "=" + oneLine(e->Name()));
        appendEffectLines(lines, n, *e);
        lines.emplace_back();
    }
    return joinLines(lines);
}

bool TEffectList::writeFile() const {
    if (FlistFileName.empty()) return false;
    saveFileAtomically(FlistFileName, toText());
    return true;
}

bool TEffectList::readText(std::string_view text) {
    const TKeyValueIndex index(text);
    const std::string_view name = index.value(kNameKey);
    if (name.empty()) return false;
    const int count = boundedEffectCount(index.number(kCountKey));
    std::vector<std::unique_ptr<TEffect>> records;
    records.reserve(static_cast<std::size_t>(count));
    for (int n = 1; n <= count; ++n) {
        auto e = readEffectLines(index, n);
        e->setName(index.value(effectNameKey(n)));
        records.push_back(std::move(e));
    }
    FlistName = name;
    FItems = std::move(records);
    return true;
}

bool TEffectList::readFile() {
    try {
        const auto bytes = loadFileBytes(FlistFileName);
        return bytes && readText(*bytes);
    } catch (const EFileError&) {
        return false;
    }
}

} // namespace brv

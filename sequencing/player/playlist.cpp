#include "sequencing/player/playlist.h"

#include "model/line_file.h"

#include <algorithm>

namespace brv {

namespace {
constexpr std::string_view kCountKey = "nbr sequence";
constexpr std::string_view kFileKey = "Sequence File ";
} // namespace

TSequence* TPlaylist::entry(int n) const {
    return n >= 1 && n <= count() ? entries_[static_cast<std::size_t>(n - 1)].get() : nullptr;
}

int TPlaylist::positionOf(const TSequence* s) const {
    for (int n = 1; n <= count(); ++n)
        if (s && entry(n) == s) return n;
    return 0;
}

void TPlaylist::append(std::unique_ptr<TSequence> s) {
    if (s) entries_.push_back(std::move(s));
}

bool TPlaylist::appendFile(const std::string& path) {
    auto s = std::make_unique<TSequence>();
    s->setSeqFileName(path);
    if (!s->readFile()) return false;
    entries_.push_back(std::move(s));
    return true;
}

void TPlaylist::remove(int n) {
    if (entry(n)) entries_.erase(entries_.begin() + (n - 1));
}

void TPlaylist::move(int from, int to) {
    if (!entry(from) || !entry(to) || from == to) return;
    auto moved = std::move(entries_[static_cast<std::size_t>(from - 1)]);
    entries_.erase(entries_.begin() + (from - 1));
    entries_.insert(entries_.begin() + (to - 1), std::move(moved));
}

int TPlaylist::replaceEntriesOf(const TSequence& saved) {
    int last = 0;
    for (int n = 1; n <= count(); ++n) {
        if (entry(n)->SeqFileName() != saved.SeqFileName()) continue;
        auto copy = std::make_unique<TSequence>();
        copy->Assign(saved);
        entries_[static_cast<std::size_t>(n - 1)] = std::move(copy);
        last = n;
    }
    return last;
}

std::string TPlaylist::itemText(const TSequence& s) {
    return " " + s.Name() + "   -   " + std::to_string(s.Dur()) + "s";
}

std::string TPlaylist::toText() const {
    std::vector<std::string> lines;
    lines.push_back(std::string(kCountKey) + "=" + std::to_string(count()));
    for (int n = 1; n <= count(); ++n)
        lines.push_back(std::string(kFileKey) + std::to_string(n) + "=" + entry(n)->SeqFileName());
    return joinLines(lines);
}

void TPlaylist::writeFile(const std::string& path) const { saveFileAtomically(path, toText()); }

TPlaylist::ReadResult TPlaylist::readFile(const std::string& path) {
    ReadResult result;
    std::optional<std::string> bytes;
    try {
        bytes = loadFileBytes(path);
    } catch (const EFileError&) {
        return result;
    }
    if (!bytes) return result;
    const auto files = listedFiles(*bytes);
    if (!files) {
        result.status = ReadResult::Status::NotPlaylist;
        return result;
    }
    result.status = ReadResult::Status::Read;
    entries_.clear();
    for (const std::string& file : *files) {
        try {
            if (!appendFile(file)) result.invalid.push_back(file);
        } catch (const EFileError& e) {
            result.openError = e.what();
            break;
        }
    }
    return result;
}

std::optional<std::vector<std::string>> TPlaylist::listedFiles(std::string_view text) {
    const TKeyValueIndex index(text);
    if (index.value(kCountKey).empty()) return std::nullopt;
    std::vector<std::string> files;
    const int listed = std::clamp(index.number(kCountKey), 0, kMaxEntries);
    for (int n = 1; n <= listed; ++n) files.emplace_back(index.value(std::string(kFileKey) + std::to_string(n)));
    return files;
}

} // namespace brv

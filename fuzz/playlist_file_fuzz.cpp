// Feeds arbitrary bytes to the playlist file's reader. Checks: no crash, no
// more entries than the bound, and a list that reads is written and read
// back to the same paths.
#include "sequencing/player/playlist.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "playlist_file_fuzz: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto files = brv::TPlaylist::listedFiles(input);
    if (!files) return 0;
    check(files->size() <= static_cast<std::size_t>(brv::TPlaylist::kMaxEntries), "more entries than the bound");
    brv::TPlaylist list;
    for (const std::string& file : *files) {
        auto s = std::make_unique<brv::TSequence>();
        s->setSeqFileName(file);
        list.append(std::move(s));
    }
    const auto again = brv::TPlaylist::listedFiles(list.toText());
    check(again && *again == *files, "a written playlist does not read back to the same paths");
    return 0;
}

#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brv::fuzz {

// A fuzz input read as bytes from a line and three ways to deliver them:
// in one chunk, byte by byte, and cut at points the input chooses. The
// first byte's low three bits give the number of cut points (0 to 7), the
// next bytes place them; its high bits are left to the target (flags()).
struct Chunkings {
    std::uint8_t flags = 0;
    std::string text;
    std::vector<std::string> bytes;
    std::vector<std::string> pieces;
};

// Nothing for an empty input.
inline bool readChunkings(const std::uint8_t* data, std::size_t size, Chunkings& out) {
    if (size == 0) return false;
    out.flags = data[0];
    const std::size_t cutCount = std::min<std::size_t>(data[0] % 8, size - 1);
    const std::string_view header(reinterpret_cast<const char*>(data) + 1, cutCount);
    out.text.assign(reinterpret_cast<const char*>(data) + 1 + cutCount, size - 1 - cutCount);

    std::vector<std::size_t> cuts;
    for (unsigned char c : header) cuts.push_back(out.text.size() * c / 256);
    std::sort(cuts.begin(), cuts.end());
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        out.pieces.push_back(out.text.substr(from, cut - from));
        from = cut;
    }
    out.pieces.push_back(out.text.substr(from));
    for (char c : out.text) out.bytes.emplace_back(1, c);
    return true;
}

} // namespace brv::fuzz

#include "model/screen_walls.h"

#include <algorithm>

namespace brv {

void TScreenWalls::reset(int count) {
    places_ = {};
    count_ = std::clamp(count, 0, kPositions);
    nextGroup_ = 1;
}

void TScreenWalls::setCode(int p, std::int64_t code) {
    if (inRange(p)) at(p).code = code;
}

bool TScreenWalls::wallAt(int p, std::int64_t width) const {
    if (width < 1 || p + width - 1 > count_) return false;
    for (int j = 0; j < width; ++j)
        if (at(p + j).code != codeOf(static_cast<int>(width), j)) return false;
    return true;
}

void TScreenWalls::deriveWalls() {
    nextGroup_ = 1;
    int p = 1;
    while (p <= count_) {
        Place& first = at(p);
        const std::int64_t width = first.code / 16 + 1;
        if (first.code <= 0) {
            first.code = 0;
            first.group = 0;
            ++p;
        } else if (wallAt(p, width)) {
            for (int j = 0; j < width; ++j) at(p + j).group = nextGroup_;
            ++nextGroup_;
            p += static_cast<int>(width);
        } else {
            first.code = 0;
            first.group = 0;
            ++p;
        }
    }
}

void TScreenWalls::removeWall(int g) {
    if (g < 1 || g >= nextGroup_) return;
    for (int p = 1; p <= count_; ++p) {
        Place& place = at(p);
        if (place.group == g) {
            place.group = 0;
            place.code = 0;
        } else if (place.group > g) {
            --place.group;
        }
    }
    --nextGroup_;
}

void TScreenWalls::split(int l, int r) {
    for (int p = std::max(l, 1); p <= std::min(r, count_); ++p) removeWall(at(p).group);
}

void TScreenWalls::merge(int l, int r, int maxWidth) {
    l = std::max(l, 1);
    r = std::min(r, count_);
    if (l > r) return;
    for (int p = l; p <= r; ++p)
        if (at(p).code != 0 || at(p).group != 0) removeWall(at(p).group);
    const int width = r - l + 1;
    if (width > maxWidth) {
        for (int p = l; p <= r; ++p) at(p).code = 0;
        return;
    }
    for (int p = l; p <= r; ++p) at(p) = {codeOf(width, p - l), nextGroup_};
    ++nextGroup_;
}

int TScreenWalls::wallStart(int p) const {
    const int g = group(p);
    if (g == 0) return p;
    while (p > 1 && group(p - 1) == g) --p;
    return p;
}

int TScreenWalls::wallEnd(int p) const {
    const int g = group(p);
    if (g == 0) return p;
    while (p < count_ && group(p + 1) == g) ++p;
    return p;
}

} // namespace brv

#include "sequencing/record_index.h"

#include "model/sequence.h"

#include <algorithm>
#include <limits>

namespace brv {

void TRecordIndex::rebuild(const TSequence& sequence) {
    for (auto& entries : units_) entries.clear();
    int position = 0;
    for (const auto& e : sequence.EffectList()) {
        ++position;
        if (e->Device() < 1 || e->Device() > kUnits) continue;
        const std::int64_t end = e->isHoldingEffect() ? std::numeric_limits<std::int64_t>::max() : e->endTick();
        units_[e->Device()].push_back({e->StartT(), end, end, position});
    }
    for (auto& entries : units_) {
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.start < b.start; });
        std::int64_t maxEnd = std::numeric_limits<std::int64_t>::min();
        for (auto& entry : entries) entry.maxEnd = maxEnd = std::max(maxEnd, entry.end);
    }
}

int TRecordIndex::at(int unit, std::int64_t tick) const {
    if (unit < 1 || unit > kUnits) return 0;
    const auto& entries = units_[unit];
    auto it = std::upper_bound(entries.begin(), entries.end(), tick,
                               [](std::int64_t t, const Entry& e) { return t < e.start; });
    int found = 0;
    while (it != entries.begin()) {
        --it;
        if (it->maxEnd <= tick) break;
        if (it->end > tick) found = std::max(found, it->position);
    }
    return found;
}

} // namespace brv

#pragma once

#include "device/unit_limits.h"

#include <cstdint>
#include <vector>

namespace brv {

class TSequence;

// Finds the record under a tick of a unit without a scan of every record:
// per unit, the records sorted by start with the running greatest end, so a
// lookup walks back from the last record starting at or before the tick and
// stops as soon as no earlier record can still be running. It answers as
// TSequence::effectAt does (the last record in list order whose span holds
// the tick) and must be rebuilt after every change to the records.
class TRecordIndex {
public:
    void rebuild(const TSequence& sequence);
    // 1-based position of the record, or 0 (always for a unit outside 1 to 16).
    int at(int unit, std::int64_t tick) const;

private:
    struct Entry {
        std::int64_t start;
        std::int64_t end;    // first tick after the span; no end for a holding record
        std::int64_t maxEnd; // greatest end of this entry and every earlier one
        int position;
    };
    static constexpr int kUnits = kUnitCount;
    std::vector<Entry> units_[kUnits + 1]; // index 0 unused
};

} // namespace brv

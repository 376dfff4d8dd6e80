/*
 * Finds the records of a sequence the player must refuse and words the reasons for the operator.
 * An empty reason means playable, and unplayableRecords() keeps just the others.
 */
#include "sequencing/player/unplayable_records.h"

#include "device/unit_limits.h"
#include "model/sequence.h"

#include <cstdio>

namespace brv {

namespace {
constexpr int kFirstUnit = 1;
constexpr int kLastUnit = kUnitCount;
constexpr int kLastInput = kInputCount - 1;
} // namespace

// The checks stop at the first fault, so a record with a bad unit and a bad input reports the unit
// alone.
std::string unplayableReason(const TEffect& e) {
    if (e.Device() < kFirstUnit || e.Device() > kLastUnit)
        return "unit " + std::to_string(e.Device()) + " is not 1 to " + std::to_string(kLastUnit);
    if (e.PrevC() < 0 || e.PrevC() > kLastInput)
        return "input " + std::to_string(e.PrevC()) + " is not 0 to " + std::to_string(kLastInput);
    if (e.Dur() < 0) return "its duration " + std::to_string(e.Dur()) + " is negative";
    return {};
}

std::vector<TUnplayableRecord> unplayableRecords(const TSequence& s) {
    std::vector<TUnplayableRecord> out;
    for (int n = 1; n <= s.count(); ++n)
        if (std::string why = unplayableReason(*s.effect(n)); !why.empty()) out.push_back({n, std::move(why)});
    return out;
}

std::string describeUnplayable(const TSequence& s, const std::vector<TUnplayableRecord>& records, std::size_t most) {
    std::string text;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // With five records and most = 2, two lines are followed by "and 3 more".
        if (i == most) return text + "and " + std::to_string(records.size() - most) + " more\n";
        const TUnplayableRecord& r = records[i];
        const TEffect& e = *s.effect(r.position);
        char at[48];
        // Start times are in tenths of a second: 15 is shown as 1.5.
        std::snprintf(at, sizeof at, "%.1f", static_cast<double>(e.StartT()) / 10.0);
        text += "record " + std::to_string(r.position) + " (unit " + std::to_string(e.Device()) + " at " + at +
                " s): " + r.reason + "\n";
    }
    return text;
}

} // namespace brv

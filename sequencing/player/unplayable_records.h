#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace brv {

class TEffect;
class TSequence;

// A record the player refuses to send: its unit is none of 1 to 16, its
// input none of 0 to 21, or its duration is negative. Such a record comes
// only from a hand-edited or damaged file; the rest of the sequence plays.
struct TUnplayableRecord {
    int position = 0;   // 1-based in the sequence
    std::string reason; // "unit 17 is not 1 to 16"
};

// Why the player would refuse e, or empty when it can play.
std::string unplayableReason(const TEffect& e);
// Every record of s the player refuses, in sequence order.
std::vector<TUnplayableRecord> unplayableRecords(const TSequence& s);
// One line per record: "record 3 (unit 2 at 1.5 s): input 30 is not 0 to 21";
// past `most` lines, one more says how many are left unlisted.
std::string describeUnplayable(const TSequence& s, const std::vector<TUnplayableRecord>& records,
                               std::size_t most = static_cast<std::size_t>(-1));

} // namespace brv

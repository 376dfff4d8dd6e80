#pragma once

#include "device/unit_limits.h"
#include "sequencing/player/playlist.h"

#include <ostream>
#include <vector>

namespace brv {

struct TShowCheckOptions {
    int unitCount = kUnitCount; // configured units, all emulated
    std::vector<int> plays;     // units that play; empty: every configured unit
    bool autoLoad = false;      // every entry in turn, else the first
};

// The pre-flight check: plays the show against emulated units under virtual
// time (no port is opened; an hour-long show takes a fraction of a second)
// and reports, for every record, the tick it is planned at and the tick it
// would run at, the records skipped because their input is already on main,
// where and why the clock would be held back, and the total run time.
// Returns 1 when some record would run more than a second late or not at
// all, else 0. The emulated units start with input 1 on main, 2 on preview.
int runShowCheck(TPlaylist& playlist, const TShowCheckOptions& options, std::ostream& out);

} // namespace brv

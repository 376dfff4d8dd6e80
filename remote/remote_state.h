#pragma once

#include "device/unit_limits.h"
#include "remote/json.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace brv::remote {

// What a remote controller sees of the program: each configured unit and
// the player.
struct UnitState {
    int unit = 0;
    std::string name;
    bool connected = false;
    bool selected = false;
    int main = 0;
    int preview = 0;
    bool take = false;
    int effect = 0;
    std::array<bool, 4> tallies{};
    // What the unit last refused, until its next take or cut starts:
    // "TAKE E13", "CUT E10", "preview E13"; empty when nothing.
    std::string refused;
    bool operator==(const UnitState&) const = default;
};

struct PlayerState {
    std::string sequence; // the loaded sequence's name, empty when none
    int tick = 0;
    bool playing = false;
    int entry = 0; // the loaded playlist entry (1-based), 0 when none
    std::vector<std::string> playlist;
    bool operator==(const PlayerState&) const = default;
};

struct RemoteState {
    std::vector<UnitState> units;
    PlayerState player;
    std::array<std::string, kInputCount> inputNames;
    bool scanning = false; // the selected units are being read: the surface waits
    bool enabled = true;   // remote control is on: commands are taken
    bool operator==(const RemoteState&) const = default;
};

// {"units":[...],"player":{...},"inputs":[...],"scanning":false,"enabled":true}
Json toJson(const RemoteState& state);

// One changed value, named by its path: "unit/3/main", "unit/3/tally/2",
// "player/playing", "player/playlist", "input/5", "scanning", "enabled".
struct StateChange {
    std::string path;
    Json value;
    bool operator==(const StateChange&) const = default;
};

// Every value of a state with its path, in the order of the state's fields.
std::vector<StateChange> stateValues(const RemoteState& state);

// Every value that differs between two states, in the order of the state's
// fields.
std::vector<StateChange> changesBetween(const RemoteState& before, const RemoteState& after);

} // namespace brv::remote

/*
 * Turns a state into JSON in two forms: one nested object for the whole state, and a flat list of
 * paths with values. Changes are found by flattening two states and comparing the values path by
 * path, so a path has to mean the same thing in both.
 */
#include "remote/remote_state.h"

#include <map>

namespace brv::remote {

namespace {

// The keys are the same words that stateValues puts at the end of its paths. A field added to
// UnitState reaches both forms only when it is added here and there.
Json unitJson(const UnitState& u) {
    Json::Array tallies(u.tallies.begin(), u.tallies.end());
    return Json::Object{{"unit", u.unit},         {"name", u.name},     {"connected", u.connected},
                        {"selected", u.selected}, {"main", u.main},     {"preview", u.preview},
                        {"take", u.take},         {"effect", u.effect}, {"tallies", std::move(tallies)},
                        {"refused", u.refused}};
}

Json playlistJson(const PlayerState& p) { return Json::Array(p.playlist.begin(), p.playlist.end()); }

} // namespace

std::vector<StateChange> stateValues(const RemoteState& state) {
    std::vector<StateChange> out;
    for (const UnitState& u : state.units) {
        // The path carries the unit's own number, not its place in the vector, so the values of
        // unit 3 stay under "unit/3/" when units before it come or go.
        const std::string at = "unit/" + std::to_string(u.unit) + "/";
        out.push_back({at + "name", u.name});
        out.push_back({at + "connected", u.connected});
        out.push_back({at + "selected", u.selected});
        out.push_back({at + "main", u.main});
        out.push_back({at + "preview", u.preview});
        out.push_back({at + "take", u.take});
        out.push_back({at + "effect", u.effect});
        // Tallies count from 1 in the path: t = 1 gives "unit/3/tally/2".
        for (int t = 0; t < 4; ++t) out.push_back({at + "tally/" + std::to_string(t + 1), u.tallies[t]});
        out.push_back({at + "refused", u.refused});
    }
    out.push_back({"player/sequence", state.player.sequence});
    out.push_back({"player/tick", state.player.tick});
    out.push_back({"player/playing", state.player.playing});
    out.push_back({"player/entry", state.player.entry});
    // The playlist is one value, so a change to a single entry sends the whole list again.
    out.push_back({"player/playlist", playlistJson(state.player)});
    // Inputs count from 0 here, unlike the tallies, which matches their positions in the "inputs"
    // array of toJson.
    for (std::size_t i = 0; i < state.inputNames.size(); ++i)
        out.push_back({"input/" + std::to_string(i), state.inputNames[i]});
    out.push_back({"scanning", state.scanning});
    out.push_back({"enabled", state.enabled});
    return out;
}

Json toJson(const RemoteState& state) {
    Json::Array units;
    for (const UnitState& u : state.units) units.push_back(unitJson(u));
    const PlayerState& p = state.player;
    Json player = Json::Object{{"sequence", p.sequence},
                               {"tick", p.tick},
                               {"playing", p.playing},
                               {"entry", p.entry},
                               {"playlist", playlistJson(p)}};
    return Json::Object{{"units", std::move(units)},
                        {"player", std::move(player)},
                        {"inputs", Json::Array(state.inputNames.begin(), state.inputNames.end())},
                        {"scanning", state.scanning},
                        {"enabled", state.enabled}};
}

std::vector<StateChange> changesBetween(const RemoteState& before, const RemoteState& after) {
    std::map<std::string, Json> old;
    for (StateChange& c : stateValues(before)) old.emplace(std::move(c.path), std::move(c.value));
    std::vector<StateChange> changes;
    for (StateChange& c : stateValues(after)) {
        const auto it = old.find(c.path);
        // A path that was not there before counts as changed, so a unit new to the state brings
        // all 12 of its values. If only main of unit 3 goes from 2 to 5, the result is the single
        // change "unit/3/main" with 5.
        if (it == old.end() || !(it->second == c.value)) changes.push_back(std::move(c));
    }
    return changes;
}

} // namespace brv::remote

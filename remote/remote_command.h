#pragma once

#include "device/unit_limits.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace brv::remote {

// What a remote controller can ask for: the same actions as the buttons of
// the live surface and the player.
enum class CommandKind {
    Select,        // the unit's box in "Selected Lumivex" checked
    Deselect,      // ... unchecked
    Preview,       // an input select button
    Cut,           // CUT
    Take,          // TAKE, with the button's hand-shake
    TBar,          // the T-bar moved to a position
    FreezeMain,    // the main FREEZE button
    FreezePreview, // the preview FREEZE button
    EffectKey,     // one of the five effect keys (5 = Extended)
    Load,          // a playlist entry loaded into the player
    Play,
    Stop,
    StopAllHoldings,
};

// One row a command: its name on every remote path (/brelvana/NAME in OSC,
// POST /api/NAME over HTTP), the name of its one whole-number argument
// (empty when it takes none) and the argument's range.
struct CommandSpec {
    CommandKind kind;
    std::string_view name;
    std::string_view argument;
    int min;
    int max;
    std::string_view help;
};

inline constexpr std::array kCommands{
    CommandSpec{CommandKind::Select, "select", "unit", 1, kUnitCount, "select a unit"},
    CommandSpec{CommandKind::Deselect, "deselect", "unit", 1, kUnitCount, "deselect a unit"},
    CommandSpec{CommandKind::Preview, "preview", "input", 0, kInputCount - 1, "set the preview input (0 = Black)"},
    CommandSpec{CommandKind::Cut, "cut", "", 0, 0, "CUT"},
    CommandSpec{CommandKind::Take, "take", "", 0, 0, "TAKE"},
    CommandSpec{CommandKind::TBar, "tbar", "position", 0, 255, "move the T-bar"},
    CommandSpec{CommandKind::FreezeMain, "freeze-main", "", 0, 0, "toggle the main freeze"},
    CommandSpec{CommandKind::FreezePreview, "freeze-preview", "", 0, 0, "toggle the preview freeze"},
    CommandSpec{CommandKind::EffectKey, "effect-key", "key", 1, 5, "press an effect key (5 = Extended)"},
    CommandSpec{CommandKind::Load, "load", "entry", 1, 999, "load a playlist entry into the player"},
    CommandSpec{CommandKind::Play, "play", "", 0, 0, "play the loaded sequence"},
    CommandSpec{CommandKind::Stop, "stop", "", 0, 0, "stop the player"},
    CommandSpec{CommandKind::StopAllHoldings, "stop-holdings", "", 0, 0, "release every holding effect"},
};

const CommandSpec* findCommand(std::string_view name);
const CommandSpec& specOf(CommandKind kind);

struct RemoteCommand {
    CommandKind kind;
    int value = 0;
    bool operator==(const RemoteCommand&) const = default;
};

// The answer to a remote request, with the status code HTTP uses for it
// (OSC replies carry the same code and text).
struct Outcome {
    int status = 200;
    std::string message = "ok";

    bool ok() const { return status == 200; }
    static Outcome done() { return {}; }
    static Outcome badRequest(std::string m) { return {400, std::move(m)}; }
    static Outcome notFound(std::string m) { return {404, std::move(m)}; }
    // The units or the player cannot do it now.
    static Outcome conflict(std::string m) { return {409, std::move(m)}; }
    static Outcome outOfRange(std::string m) { return {422, std::move(m)}; }
    // Understood, and nothing to do (a button's release).
    static Outcome ignored(std::string m) { return {200, std::move(m)}; }
    // The operator has switched remote control off.
    static Outcome disabled() { return {503, "remote control is switched off on the show machine"}; }
    // A box in the window waits for the operator's answer.
    static Outcome operatorBusy() { return {409, "the operator is answering a question"}; }
    // A live command that would leave too late: a unit's line is still busy
    // with earlier bytes.
    static Outcome lineBusy(std::string m) { return {429, std::move(m)}; }
};

using Parsed = std::variant<RemoteCommand, Outcome>;

// A command from its name and the JSON body of a POST: {"unit": 3}; a
// command without argument takes an empty body or {}.
Parsed commandFromJson(std::string_view name, std::string_view body);

// One argument of an OSC message, reduced to what commands take.
struct OscArg {
    char type = 'i';
    std::int64_t integer = 0; // i, h, T (1), F (0)
    double real = 0;          // f, d
    std::string text;         // s, S
};

// A command from an OSC address /brelvana/NAME and its arguments.
Parsed commandFromOsc(std::string_view address, const std::vector<OscArg>& args);

inline constexpr std::string_view kOscPrefix = "/brelvana/";

} // namespace brv::remote

#include "remote/remote_command.h"

#include "remote/json.h"

#include <cmath>
#include <optional>

namespace brv::remote {

const CommandSpec* findCommand(std::string_view name) {
    for (const CommandSpec& rowSpec : kCommands)
        if (rowSpec.name == name) return &rowSpec;
    return nullptr;
}

const CommandSpec& specOf(CommandKind kind) {
    for (const CommandSpec& rowSpec : kCommands)
        if (rowSpec.kind == kind) return rowSpec;
    return kCommands.front(); // every kind has its row
}

namespace {

// The argument checked against the command's range.
Parsed withValue(const CommandSpec& rowSpec, double value) {
    if (value != std::trunc(value))
        return Outcome::badRequest(std::string(rowSpec.argument) + " must be a whole number");
    if (value < rowSpec.min || value > rowSpec.max)
        return Outcome::outOfRange(std::string(rowSpec.argument) + " must be from " + std::to_string(rowSpec.min) +
                                   " to " + std::to_string(rowSpec.max));
    return RemoteCommand{rowSpec.kind, static_cast<int>(value)};
}

Parsed unknown(std::string_view name) { return Outcome::notFound("unknown command \"" + std::string(name) + "\""); }

} // namespace

Parsed commandFromJson(std::string_view name, std::string_view body) {
    const CommandSpec* rowSpec = findCommand(name);
    if (!rowSpec) return unknown(name);
    if (body.find_first_not_of(" \t\r\n") == std::string_view::npos) body = "{}";
    std::string error;
    const std::optional<Json> doc = parseJson(body, &error);
    if (!doc) return Outcome::badRequest("bad JSON: " + error);
    if (!doc->isObject()) return Outcome::badRequest("the body must be a JSON object");
    for (const auto& [key, value] : doc->asObject())
        if (key != rowSpec->argument) return Outcome::badRequest("unexpected member \"" + key + "\"");
    if (rowSpec->argument.empty()) return RemoteCommand{rowSpec->kind};
    const Json* arg = doc->find(rowSpec->argument);
    if (!arg) return Outcome::badRequest("missing member \"" + std::string(rowSpec->argument) + "\"");
    if (!arg->isNumber()) return Outcome::badRequest(std::string(rowSpec->argument) + " must be a number");
    return withValue(*rowSpec, arg->asNumber());
}

namespace {

// A button's argument as a number: its press is 1 (or T), its release 0
// (or F); nothing when the argument is not a number.
std::optional<double> numberOf(const OscArg& arg) {
    switch (arg.type) {
    case 'i':
    case 'h':
    case 'T':
    case 'F': return static_cast<double>(arg.integer);
    case 'f':
    case 'd': return arg.real;
    default: return std::nullopt;
    }
}

} // namespace

Parsed commandFromOsc(std::string_view address, const std::vector<OscArg>& args) {
    if (address.substr(0, kOscPrefix.size()) != kOscPrefix) return unknown(address);
    const std::string_view name = address.substr(kOscPrefix.size());
    const CommandSpec* rowSpec = findCommand(name);
    if (!rowSpec) return unknown(name);
    if (args.size() > 1) return Outcome::badRequest(std::string(name) + " takes one argument at most");
    const std::optional<double> number = args.empty() ? std::nullopt : numberOf(args.front());
    if (rowSpec->argument.empty()) {
        // Control surfaces send their buttons' press and release.
        if (args.empty() || number == 1.0) return RemoteCommand{rowSpec->kind};
        if (number == 0.0) return Outcome::ignored("a release does nothing");
        return Outcome::badRequest(std::string(name) + " takes nothing, or 1 / 0 as a button's press / release");
    }
    if (args.empty()) return Outcome::badRequest(std::string(name) + " takes one argument");
    if (!number) return Outcome::badRequest(std::string(rowSpec->argument) + " must be a number");
    // A fader sends 0 to 1: the T-bar's whole travel.
    const char type = args.front().type;
    if (rowSpec->kind == CommandKind::TBar && (type == 'f' || type == 'd')) {
        if (!(*number >= 0.0 && *number <= 1.0)) return Outcome::outOfRange("a fader position must be from 0 to 1");
        return RemoteCommand{rowSpec->kind, static_cast<int>(std::lround(*number * rowSpec->max))};
    }
    return withValue(*rowSpec, *number);
}

} // namespace brv::remote

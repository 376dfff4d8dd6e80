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

Parsed commandFromOsc(std::string_view address, const std::vector<OscArg>& args) {
    if (address.substr(0, kOscPrefix.size()) != kOscPrefix) return unknown(address);
    const std::string_view name = address.substr(kOscPrefix.size());
    const CommandSpec* rowSpec = findCommand(name);
    if (!rowSpec) return unknown(name);
    const std::size_t wanted = rowSpec->argument.empty() ? 0 : 1;
    if (args.size() != wanted)
        return Outcome::badRequest(std::string(name) + " takes " + (wanted ? "one argument" : "no argument"));
    if (!wanted) return RemoteCommand{rowSpec->kind};
    const OscArg& arg = args.front();
    switch (arg.type) {
    case 'i':
    case 'h': return withValue(*rowSpec, static_cast<double>(arg.integer));
    case 'f':
    case 'd': return withValue(*rowSpec, arg.real);
    default: return Outcome::badRequest(std::string(rowSpec->argument) + " must be a number");
    }
}

} // namespace brv::remote

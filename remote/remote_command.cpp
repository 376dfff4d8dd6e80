#include "remote/remote_command.h"

#include "remote/json.h"

#include <cmath>
#include <optional>

namespace brv::remote {

const CommandSpec* findCommand(std::string_view name) {
    for (const CommandSpec& spec : kCommands)
        if (spec.name == name) return &spec;
    return nullptr;
}

const CommandSpec& specOf(CommandKind kind) {
    for (const CommandSpec& spec : kCommands)
        if (spec.kind == kind) return spec;
    return kCommands.front(); // every kind has its row
}

namespace {

// The argument checked against the command's range.
Parsed withValue(const CommandSpec& spec, double value) {
    if (value != std::trunc(value))
        return Outcome::badRequest(std::string(spec.argument) + " must be a whole number");
    if (value < spec.min || value > spec.max)
        return Outcome::outOfRange(std::string(spec.argument) + " must be from " + std::to_string(spec.min) +
                                   " to " + std::to_string(spec.max));
    return RemoteCommand{spec.kind, static_cast<int>(value)};
}

Parsed unknown(std::string_view name) { return Outcome::notFound("unknown command \"" + std::string(name) + "\""); }

} // namespace

Parsed commandFromJson(std::string_view name, std::string_view body) {
    const CommandSpec* spec = findCommand(name);
    if (!spec) return unknown(name);
    if (body.find_first_not_of(" \t\r\n") == std::string_view::npos) body = "{}";
    std::string error;
    const std::optional<Json> doc = parseJson(body, &error);
    if (!doc) return Outcome::badRequest("bad JSON: " + error);
    if (!doc->isObject()) return Outcome::badRequest("the body must be a JSON object");
    for (const auto& [key, value] : doc->asObject())
        if (key != spec->argument) return Outcome::badRequest("unexpected member \"" + key + "\"");
    if (spec->argument.empty()) return RemoteCommand{spec->kind};
    const Json* arg = doc->find(spec->argument);
    if (!arg) return Outcome::badRequest("missing member \"" + std::string(spec->argument) + "\"");
    if (!arg->isNumber()) return Outcome::badRequest(std::string(spec->argument) + " must be a number");
    return withValue(*spec, arg->asNumber());
}

Parsed commandFromOsc(std::string_view address, const std::vector<OscArg>& args) {
    if (address.substr(0, kOscPrefix.size()) != kOscPrefix) return unknown(address);
    const std::string_view name = address.substr(kOscPrefix.size());
    const CommandSpec* spec = findCommand(name);
    if (!spec) return unknown(name);
    const std::size_t wanted = spec->argument.empty() ? 0 : 1;
    if (args.size() != wanted)
        return Outcome::badRequest(std::string(name) + " takes " + (wanted ? "one argument" : "no argument"));
    if (!wanted) return RemoteCommand{spec->kind};
    const OscArg& arg = args.front();
    switch (arg.type) {
    case 'i':
    case 'h': return withValue(*spec, static_cast<double>(arg.integer));
    case 'f':
    case 'd': return withValue(*spec, arg.real);
    default: return Outcome::badRequest(std::string(spec->argument) + " must be a number");
    }
}

} // namespace brv::remote

// What remote controllers and web pages send: OSC datagrams, JSON command
// bodies and HTTP request heads. Byte 0 chooses the path; the rest is the
// input. Nothing may crash; every command that comes out is within its
// range; an OSC address pattern names only the program's own addresses; a
// JSON text read as valid is written and read back to the same value, and
// whatever is written is UTF-8; a complete request head never claims more
// bytes than it was given, and the checks of its Host and Origin answer with
// one of their refusals.
#include "remote/http_request.h"
#include "remote/json.h"
#include "remote/osc_address.h"
#include "remote/osc_packet.h"
#include "remote/remote_command.h"
#include "remote/request_guard.h"
#include "remote/utf8.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

using namespace brv::remote;

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "remote_fuzz: %s\n", what);
    std::abort();
}

void checkParsed(const Parsed& parsed) {
    if (const auto* command = std::get_if<RemoteCommand>(&parsed)) {
        const CommandSpec& rowSpec = specOf(command->kind);
        check(rowSpec.argument.empty() ? command->value == 0
                                       : command->value >= rowSpec.min && command->value <= rowSpec.max,
              "a command outside its range");
    } else {
        const int status = std::get<Outcome>(parsed).status;
        check(status == 200 || status == 400 || status == 404 || status == 422, "a refusal with an unexpected status");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3) {
    case 0: {
        const OscPacket packet = decodeOscPacket(data + 1, size - 1);
        check(packet.messages.size() <= size / 4, "more messages than the datagram can hold");
        for (const OscMessage& m : packet.messages) {
            checkParsed(commandFromOsc(m.address, m.args));
            const auto addresses = oscAddressesMatching(m.address);
            check(addresses.size() <= kCommands.size() + 3, "a pattern naming more than every address");
            for (const std::string& a : addresses) checkParsed(commandFromOsc(a, m.args));
        }
        break;
    }
    case 1: {
        // "name body": the command name up to the first blank.
        const std::size_t blank = text.find(' ');
        const std::string_view name = text.substr(0, blank);
        const std::string_view body = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
        checkParsed(commandFromJson(name, body));
        if (const auto doc = parseJson(body)) {
            check(isValidUtf8(doc->dump()), "JSON written that is not UTF-8");
            const auto again = parseJson(doc->dump());
            check(again && *again == *doc, "a JSON value that does not read back as written");
        }
        break;
    }
    default: {
        HttpRequest request;
        const HeadResult head = parseRequestHead(text, request);
        if (head.kind == HeadResult::Complete) {
            check(head.headLength <= text.size(), "a head longer than the input");
            check(request.contentLength <= kMaxRequestBody, "a body past the bound");
        }
        check(head.kind != HeadResult::Refused || head.status >= 400, "a refusal without an error status");
        if (head.kind == HeadResult::Complete) {
            const auto refusal = refuseForeignRequest(request, HostPolicy{{"show.local"}}, "192.168.1.10");
            check(!refusal || refusal->status == 400 || refusal->status == 403 || refusal->status == 415 ||
                      refusal->status == 421,
                  "a foreign request refused with an unexpected status");
            check(presentedToken(request).size() <= text.size(), "a token longer than the request");
            check(isValidUtf8(Json(request.path).dump()), "a path quoted as text that is not UTF-8");
        }
        break;
    }
    }
    return 0;
}

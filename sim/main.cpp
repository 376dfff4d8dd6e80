// lumivex-sim: emulated Lumivex units on pseudo-terminals, one behind each
// link DIR/comN, or on TCP ports, until SIGINT or SIGTERM.

#include "device/program_version.h"
#include "sim/unit_host.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

namespace {

// Turns the command line into one HostOptions value, then hands it to a UnitHost and sleeps until
// a stop signal arrives. Parsing writes straight into the nested unit and fault settings, while
// rules that span several options are checked only after the loop, so options may come in either
// order. Refused input ends the process through usageError with status 2; an exception from the
// host ends it with status 1. The stop signals have to be blocked before the host exists, because
// its threads take over the signal mask.
const char* const kUsage = R"(Usage: lumivex-sim --ports DIR [options]
       lumivex-sim --tcp PORT [--rfc2217] [--ports DIR] [options]

Runs emulated Lumivex units on pseudo-terminals, with the links DIR/comN for
N = FIRST .. FIRST+COUNT-1, until interrupted (SIGINT or SIGTERM); the links
are removed on the way out. Point the program's port map at DIR.

With --tcp each unit listens on a TCP port of its own instead, as behind a
network device server; with --ports as well, DIR/comN are then port map
files that hold each unit's address.

Line and unit:
  --ports DIR            folder of the links (created when missing; required
                         without --tcp)
  --tcp PORT             serve unit k on TCP port PORT+k (0: free ports, printed)
  --rfc2217              over TCP, speak Telnet with Com Port Control
  --listen ADDR          numeric IPv4 address to listen on (default 127.0.0.1)
  --first N              port number of the first unit (default 1)
  --count K              number of units, 1 to 256 (default 1)
  --type T               unit type reported to "?" (default 12)
  --id I                 identifier of the first unit; unit k reports I+k (default 7340)
  --options BITS         option bits: 1 soft-edge option, 2 Holding POP (default 2)
  --pace B               reply bytes per second, 0 = unpaced (default 960, as at 9600 baud)
  --settle MS            preview settle time before a take (default 400)
  --main-family F        input family of the main channel, with fitting measurements (default 18)
  --preview-family F     input family of the preview channel (default 3)
  --video-output V       version of the optional video output, 0 = none (default 0)
  --sequenced N          sequenced input ICHSEQ at start (default 255: none)

Faults (every unit, or only those of --fault-ports):
  --fault-ports LIST     comma-separated port numbers that get the faults
  --silent               read commands, never answer
  --silent-after N       answer N lines, then go silent
  --noise MS[:BYTES]     a burst of BYTES random bytes (default 12) every MS ms
  --split                cut every reply line in two chunks (only matters unpaced)
  --foreign-dev T        answer "?" with DEV T
  --drop P               lose each reply line with probability P (0 to 1)
  --seed S               seed of the drop and noise generator (default 1)
  --slow-dump MS         pause MS ms between the lines of a register dump
  --hang-up-after MS     hang the line up (over TCP: drop the connection and
                         turn new ones away) after MS ms
  --come-back-after MS   then bring a new line up behind the same link after MS ms

  --help                 this text
  --version              the version of the program
)";

// Being noreturn lets number() and probability() end on this call without a return value.
// std::exit does not destroy main's locals, which is acceptable because the calls all come before
// the host is built.
[[noreturn]] void usageError(const std::string& message) {
    std::cerr << "lumivex-sim: " << message << "\n(see lumivex-sim --help)\n";
    std::exit(2);
}

// Parses a whole decimal number and refuses one outside lo to hi. Empty text, or a value too big
// for long long, makes stoll throw; the empty catch then falls through to the same message as a
// range error.
long long number(std::string_view option, const std::string& text, long long lo, long long hi) {
    try {
        std::size_t used = 0;
        const long long v = std::stoll(text, &used);
        // stoll stops at the first character it can't use, so the length check is what refuses
        // trailing text: "12x" gives v = 12 but used = 2 against a size of 3.
        if (used == text.size() && v >= lo && v <= hi) return v;
    } catch (const std::exception&) {
    }
    usageError(std::string(option) + " wants a number from " + std::to_string(lo) + " to " + std::to_string(hi) +
               ", not \"" + text + "\"");
}

double probability(const std::string& text) {
    try {
        std::size_t used = 0;
        const double v = std::stod(text, &used);
        // stod also accepts "nan", but both comparisons are false for it, so it ends in the error
        // like any value outside 0 to 1.
        if (used == text.size() && v >= 0 && v <= 1) return v;
    } catch (const std::exception&) {
    }
    usageError("--drop wants a probability from 0 to 1, not \"" + text + "\"");
}

} // namespace

int main(int argc, char** argv) {
    brv::sim::HostOptions options;
    auto& unit = options.unit;
    auto& faults = unit.faults;
    // One day, 86,400,000 ms, which fits an int, so the casts of millisecond values below lose
    // nothing.
    constexpr long long kMaxMs = 24LL * 3600 * 1000;
    // Kept apart from options.serve until the loop is done, so --rfc2217 may stand before or after
    // --tcp.
    bool telnet = false;

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument and moves the loop's own i past it, so it isn't read again as an
        // option. Text starting with a dash is taken too, which is how "-5" reaches number() and
        // gets the range message.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usageError(std::string(arg) + " wants a value");
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--version") {
            std::cout << "lumivex-sim " << brv::programVersion() << "\n";
            return 0;
        } else if (arg == "--ports") {
            options.dir = value();
        } else if (arg == "--tcp") {
            options.firstTcpPort = static_cast<int>(number(arg, value(), 0, 65535));
            if (options.serve == brv::sim::Serve::PseudoTerminals) options.serve = brv::sim::Serve::Tcp;
        } else if (arg == "--rfc2217") {
            telnet = true;
        } else if (arg == "--listen") {
            options.listenAddress = value();
        } else if (arg == "--first") {
            options.first = static_cast<int>(number(arg, value(), 1, 256));
        } else if (arg == "--count") {
            options.count = static_cast<int>(number(arg, value(), 1, 256));
        } else if (arg == "--type") {
            // The upper bound is the largest 32-bit unsigned value, so 4294967296 is refused here
            // instead of wrapping to 0 in the cast.
            unit.deviceType = static_cast<std::uint32_t>(number(arg, value(), 0, 4294967295LL));
        } else if (arg == "--id") {
            unit.deviceId = static_cast<std::uint32_t>(number(arg, value(), 0, 4294967295LL));
        } else if (arg == "--options") {
            unit.options = static_cast<std::uint32_t>(number(arg, value(), 0, 4294967295LL));
        } else if (arg == "--pace") {
            unit.pace = static_cast<int>(number(arg, value(), 0, 100000000));
        } else if (arg == "--settle") {
            unit.settleMs = static_cast<int>(number(arg, value(), 0, kMaxMs));
        } else if (arg == "--main-family") {
            unit.mainFamily = static_cast<std::uint32_t>(number(arg, value(), 0, 4294967295LL));
        } else if (arg == "--preview-family") {
            unit.previewFamily = static_cast<std::uint32_t>(number(arg, value(), 0, 4294967295LL));
        } else if (arg == "--video-output") {
            unit.videoOutputVersion = static_cast<std::uint32_t>(number(arg, value(), 0, 4294967295LL));
        } else if (arg == "--sequenced") {
            unit.sequencedInput = static_cast<std::uint32_t>(number(arg, value(), 0, 4294967295LL));
        } else if (arg == "--fault-ports") {
            std::stringstream list(value());
            // An empty item between commas, as in "1,,3", reaches number() and is refused, while a
            // trailing comma yields no further item. Repeating the option adds to the list.
            for (std::string item; std::getline(list, item, ',');)
                options.faultPorts.push_back(static_cast<int>(number(arg, item, 1, 256)));
        } else if (arg == "--silent") {
            faults.silent = true;
        } else if (arg == "--silent-after") {
            faults.silentAfterLines = static_cast<int>(number(arg, value(), 0, 1000000000));
        } else if (arg == "--noise") {
            const std::string v = value();
            const auto colon = v.find(':');
            // Without a colon, find gives npos and substr(0, npos) is the whole text, so
            // noiseBytes keeps its default. "500:20" gives 500 ms and 20 bytes; "500:" leaves an
            // empty byte count, which is refused.
            faults.noiseEveryMs = static_cast<int>(number(arg, v.substr(0, colon), 1, kMaxMs));
            if (colon != std::string::npos)
                faults.noiseBytes = static_cast<int>(number(arg, v.substr(colon + 1), 1, 4096));
        } else if (arg == "--split") {
            faults.splitLines = true;
        } else if (arg == "--foreign-dev") {
            // Starts at 1 because 0 in this field means the unit answers with its own type.
            faults.foreignDev = static_cast<std::uint32_t>(number(arg, value(), 1, 4294967295LL));
        } else if (arg == "--drop") {
            faults.dropProbability = probability(value());
        } else if (arg == "--seed") {
            faults.seed = static_cast<std::uint32_t>(number(arg, value(), 0, 4294967295LL));
        } else if (arg == "--slow-dump") {
            faults.slowDumpGapMs = static_cast<int>(number(arg, value(), 1, kMaxMs));
        } else if (arg == "--hang-up-after") {
            faults.hangUpAfterMs = static_cast<int>(number(arg, value(), 0, kMaxMs));
        } else if (arg == "--come-back-after") {
            faults.comeBackAfterMs = static_cast<int>(number(arg, value(), 0, kMaxMs));
        } else {
            usageError("unknown option \"" + std::string(arg) + "\"");
        }
    }
    // Read before serve can change to Rfc2217, and true for both TCP modes; the checks and the
    // printout below rely on it.
    const bool tcp = options.serve != brv::sim::Serve::PseudoTerminals;
    if (telnet && !tcp) usageError("--rfc2217 goes with --tcp PORT");
    if (telnet) options.serve = brv::sim::Serve::Rfc2217;
    if (options.dir.empty() && !tcp) usageError("--ports DIR is required");
    // Each value alone may be 256, so the last port needs its own check: first 200 with count 57
    // ends at 256 and passes, count 58 ends at 257 and is refused.
    if (options.first + options.count - 1 > 256) usageError("ports go up to 256");

    // The signals are taken by sigwait below, on this thread only; the
    // host's threads inherit the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Has to come before the host is built. With the signals unblocked in some thread, their
    // default action would end the process before host.stop() runs. One that arrives during
    // start-up stays pending, and sigwait then returns at once.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        brv::sim::UnitHost host(options);
        host.start();
        for (int k = 0; k < host.count(); ++k) {
            std::cout << host.portName(k) << ": ";
            // Over TCP without a folder there is no link to show, so the address stands alone.
            if (tcp && options.dir.empty()) std::cout << host.netAddress(k) << "\n";
            else std::cout << host.linkPath(k) << " -> " << (tcp ? host.netAddress(k) : host.slavePath(k)) << "\n";
        }
        // std::endl flushes, so a script reading through a pipe sees the addresses before this
        // thread blocks in sigwait.
        std::cout << "lumivex-sim: " << host.count() << (host.count() == 1 ? " unit" : " units")
                  << " running; stop with Ctrl+C" << std::endl;
        int signal = 0;
        sigwait(&stopSignals, &signal);
        host.stop();
    } catch (const std::exception& e) {
        std::cerr << "lumivex-sim: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

#pragma once

#include "device/command_table.h"
#include "device/event_loop.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>

namespace brv::sim {

// Misbehaviour on request, to drive the program's failure paths. Every field
// off by default. Times are in milliseconds of the unit's event loop.
struct Faults {
    bool silent = false;          // reads commands, never answers
    int silentAfterLines = -1;    // answers this many lines, then goes silent
    int noiseEveryMs = 0;         // a burst of random bytes every so often (0 = never)
    int noiseBytes = 12;          //   of this many bytes, no CR LF among them
    bool splitLines = false;      // every line leaves in two chunks, cut mid-line
    std::uint32_t foreignDev = 0; // answers "?" with DEV<this> (0 = the unit's own type)
    double dropProbability = 0.0; // each reply line is lost with this probability
    std::string dropLine;         // the next reply lines that are exactly this are lost,
    int dropLineTimes = 1;        //   this many of them
    std::uint32_t seed = 1;       //   seed of the drop and noise generator
    int slowDumpGapMs = 0;        // pause between the lines of a register dump
    int hangUpAfterMs = -1;       // asks its host to hang the line up (-1 = never)
    int comeBackAfterMs = -1;     //   and to bring a new line back this long after
};

struct UnitOptions {
    std::uint32_t deviceType = 12;        // the DEV report
    std::uint32_t deviceId = 7340;        // the VERI report
    std::uint32_t options = 2;            // OPT: bit 0 soft-edge option, bit 1 "Holding POP"
    int pace = 960;                       // bytes per second on the line; 0 = unpaced
    int paceTickMs = 2;                   //   paced bytes leave in chunks this often
    int settleMs = 400;                   // preview settle time before a take is possible
    std::uint32_t mainFamily = 18;        // IFAMM, with measurements that fit it (a computer signal)
    std::uint32_t previewFamily = 3;      // IFAMP, likewise (interlaced video)
    std::uint32_t videoOutputVersion = 0; // VERV: the optional video output (0 = none)
    // ICHSEQ at power-up: no input sequence runs, so the unit reports a
    // number that is no input (0 to 21) and no input shows as sequenced.
    std::uint32_t sequencedInput = kNoSequencedInput;
    static constexpr std::uint32_t kNoSequencedInput = 255;
    Faults faults;
};

// One emulated unit: the protocol logic alone. Bytes from the program come in
// through receive(); the unit's reply bytes leave through the output callback,
// paced like the real line. All timing goes through the event loop, so the
// unit runs under virtual time in tests and under a real loop on a
// pseudo-terminal. Everything runs on the loop's thread.
class EmulatedUnit {
public:
    using Output = std::function<void(std::string_view bytes)>;

    EmulatedUnit(EventLoop& loop, UnitOptions options, Output output);
    ~EmulatedUnit();
    EmulatedUnit(const EmulatedUnit&) = delete;
    EmulatedUnit& operator=(const EmulatedUnit&) = delete;

    // Bytes from the line, in any chunking.
    void receive(std::string_view chunk);

    // The register file. For the six per-input registers, value() is the
    // value of the input addressed by PCHAN (input 0 when PCHAN is 0).
    std::uint32_t value(Reg r) const;
    std::uint32_t perInput(Reg r, int input) const;
    // Changes a register without a report, as the unit's front panel would.
    void setValue(Reg r, std::uint32_t v);
    void setPerInput(Reg r, int input, std::uint32_t v);

    // The unit reports a register now (a front-panel change, say).
    void report(Reg r);

    // Faults can change while running; a changed seed restarts the generator.
    const Faults& faults() const { return options_.faults; }
    void setFaults(const Faults& f);
    const UnitOptions& options() const { return options_; }

    // Whether a take (plain or holding) is running.
    bool takeRunning() const { return take_ != TakeState::Idle; }
    // Bytes waiting to go out on the line.
    std::size_t pendingOutput() const { return out_.size(); }

    // Called when the unit wants its line hung up, and later back.
    std::function<void()> onHangUp;
    std::function<void()> onComeBack;

    // Effect numbers that stay on until the take is released.
    static bool isHoldingEffect(std::uint32_t effect);

    // Longest line the unit queues before dropping output (an overrun).
    static constexpr std::size_t kMaxPendingOutput = 64 * 1024;

private:
    enum class TakeState { Idle, Running, Holding };

    EventLoop& loop_;
    UnitOptions options_;
    Output output_;
    std::mt19937 rng_;

    std::array<std::uint32_t, kRegisterCount> regs_{};
    std::array<std::array<std::uint32_t, kInputCount>, kPerInputRegisters.size()> perInput_{};
    std::array<std::uint32_t, 16> storedM_{}, storedP_{}; // image settings saved by M / m

    // Command parser.
    std::uint64_t number_ = 0;
    bool haveNumber_ = false;
    bool overflow_ = false;
    std::string letters_;
    char lineCommand_ = 0; // '#' or '*' waiting for its CR LF

    // Timelines.
    TakeState take_ = TakeState::Idle;
    std::uint32_t takeTarget_ = 0;
    std::unique_ptr<Timer> settleTimer_, takeTimer_, noiseTimer_, hangTimer_, paceTimer_, dumpTimer_;
    bool settling_ = false;
    bool hungUp_ = false;

    // Output.
    std::string out_;
    std::deque<std::string> dumpLines_; // lines of a slow dump not yet sent
    double credit_ = 0;
    int silentCountdown_ = -1;

    void resetRegisters();
    // The eleven signal measurements of a channel, from its line duration
    // to its family, as a signal of that family gives them.
    void setSignal(Reg lineDuration, std::uint32_t family);
    void byte(char c);
    // Forgets the digits read so far (after a command or a refusal).
    void clearNumber();
    void dispatch(std::string_view letters);
    void execute(Reg r, std::uint32_t v);
    void lineCommand(char c);
    void error(int code);

    void setPreview(std::uint32_t input);
    void startTake();
    void releaseTake();
    void endTake(bool bringOn);
    void cut();
    void factoryReset();
    void imageAction(Reg r);
    void updateTallies();
    void reportTallyChanges(const std::array<std::uint32_t, 4>& before);
    std::array<std::uint32_t, 4> tallyStates() const;

    std::string line(Reg r) const;
    std::string dump() const;
    void send(const std::string& line); // one reply line without CR LF
    void sendDump(std::string lines);   // whole lines with CR LF
    void queue(std::string_view bytes);
    void paceTick();
    void noiseTick();
    void armFaultTimers();
};

} // namespace brv::sim

#include "sim/emulated_unit.h"

#include <algorithm>
#include <utility>

namespace brv::sim {

namespace {

constexpr std::uint32_t kMaxInput = kInputCount - 1;
constexpr std::uint32_t kSoftEdgeOption = 1; // OPT bit 0

// The image settings of one channel, in register order: position, size,
// levels, processing, aspect, smoothing and freeze. Main first, then preview.
constexpr std::size_t kImageFirstM = indexOf(Reg::HPOSM);
constexpr std::size_t kImageFirstP = indexOf(Reg::HPOSP);
constexpr std::size_t kImageCount = indexOf(Reg::IFRZM) - kImageFirstM + 1;
static_assert(kImageCount == indexOf(Reg::IFRZP) - kImageFirstP + 1);
static_assert(kImageCount == 16);

// Register index of a command's letters, or -1. Letters that only begin a
// longer command give -2.
int lookup(std::string_view letters) {
    bool isStart = false;
    for (std::size_t i = 0; i < kRegisterCount; ++i) {
        const auto cmd = kRegisters[i].command;
        if (cmd == letters) return static_cast<int>(i);
        if (cmd.size() > letters.size() && cmd.substr(0, letters.size()) == letters) isStart = true;
    }
    return isStart ? -2 : -1;
}

bool isPerInput(Reg r) { return perInputSlot(r) >= 0; }

} // namespace

bool EmulatedUnit::isHoldingEffect(std::uint32_t effect) {
    return effect == 3 || effect == 5 || effect == 17 || effect == 19 || effect == 20;
}

EmulatedUnit::EmulatedUnit(EventLoop& loop, UnitOptions options, Output output)
    : loop_(loop), options_(std::move(options)), output_(std::move(output)), rng_(options_.faults.seed) {
    resetRegisters();
    settleTimer_ = loop_.createTimer([this] {
        settleTimer_->setEnabled(false);
        settling_ = false;
        if (take_ == TakeState::Idle) {
            regs_[indexOf(Reg::TAKEEVA)] = 1;
            send(line(Reg::TAKEEVA));
        }
    });
    takeTimer_ = loop_.createTimer([this] {
        takeTimer_->setEnabled(false);
        if (take_ == TakeState::Running) endTake(true);
    });
    paceTimer_ = loop_.createTimer([this] { paceTick(); });
    paceTimer_->setInterval(std::max(options_.paceTickMs, 1));
    noiseTimer_ = loop_.createTimer([this] { noiseTick(); });
    dumpTimer_ = loop_.createTimer([this] {
        if (dumpLines_.empty()) {
            dumpTimer_->setEnabled(false);
            return;
        }
        send(dumpLines_.front());
        dumpLines_.pop_front();
        if (dumpLines_.empty()) dumpTimer_->setEnabled(false);
    });
    hangTimer_ = loop_.createTimer([this] {
        hangTimer_->setEnabled(false);
        if (!hungUp_) {
            hungUp_ = true;
            out_.clear();
            dumpLines_.clear();
            paceTimer_->setEnabled(false);
            if (onHangUp) onHangUp();
            if (options_.faults.comeBackAfterMs >= 0) {
                hangTimer_->setInterval(options_.faults.comeBackAfterMs);
                hangTimer_->setEnabled(true);
            }
        } else {
            hungUp_ = false;
            if (onComeBack) onComeBack();
        }
    });
    armFaultTimers();
}

EmulatedUnit::~EmulatedUnit() = default;

namespace {

// Line duration, line sync, frame duration, frame sync, signal present, H
// and V polarity, sync kind, interlaced, out of range: the registers from
// ILDM (or ILDP) on, in table order, before the family.
using Measurements = std::array<std::uint32_t, 10>;
// Under the 27 MHz clock: 560 clocks a line is 48.2 kHz, 804 lines 60 Hz;
// 1728 clocks 15.6 kHz, 313 lines a field 50 Hz.
constexpr Measurements kComputerSignal{560, 38, 804, 6, 1, 1, 1, 0, 0, 0};
constexpr Measurements kVideoSignal{1728, 127, 313, 3, 1, 0, 0, 1, 1, 0};
constexpr Measurements kNoSignal{0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr Measurements kIncompatibleSignal{0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
static_assert(indexOf(Reg::IFAMM) - indexOf(Reg::ILDM) == 10 && indexOf(Reg::IFAMP) - indexOf(Reg::ILDP) == 10);

const Measurements& measurementsOf(std::uint32_t family) {
    if (family == 0) return kNoSignal;
    if (family == 1) return kIncompatibleSignal;
    if (family <= 16) return kVideoSignal;
    return kComputerSignal; // computer families, and any family the program does not know
}

} // namespace

void EmulatedUnit::setSignal(Reg lineDuration, std::uint32_t family) {
    const Measurements& m = measurementsOf(family);
    const std::size_t first = indexOf(lineDuration);
    for (std::size_t i = 0; i < m.size(); ++i) regs_[first + i] = m[i];
    regs_[first + m.size()] = family;
}

void EmulatedUnit::resetRegisters() {
    regs_.fill(0);
    auto set = [this](Reg r, std::uint32_t v) { regs_[indexOf(r)] = v; };
    set(Reg::DEV, options_.deviceType);
    set(Reg::UNIT, 27000); // a 27 MHz measurement clock, in kHz
    set(Reg::VERI, options_.deviceId);
    set(Reg::VERK, 0x3A51);
    set(Reg::VERX, 0x9C07);
    set(Reg::VERY, 0x51E2);
    set(Reg::VERS, 0x0D4B);
    set(Reg::VERD, 0x7F30);
    set(Reg::VEREA, 0x1468);
    set(Reg::VEREB, 0xB2C9);
    set(Reg::OPT, options_.options);
    set(Reg::ICHM, 1);
    set(Reg::ICHP, 2);
    setSignal(Reg::ILDM, options_.mainFamily);
    setSignal(Reg::ILDP, options_.previewFamily);
    set(Reg::PCHAN, 1);
    // Image settings: 128 is the middle of every adjustment.
    for (std::size_t i = 0; i < kImageCount; ++i) regs_[kImageFirstM + i] = regs_[kImageFirstP + i] = 128;
    for (std::size_t first : {kImageFirstM, kImageFirstP}) {
        regs_[first + indexOf(Reg::PROCM) - kImageFirstM] = 0;
        regs_[first + indexOf(Reg::OVERM) - kImageFirstM] = 0;
        regs_[first + indexOf(Reg::IASPM) - kImageFirstM] = 0;
        regs_[first + indexOf(Reg::OPTIM) - kImageFirstM] = 0;
        regs_[first + indexOf(Reg::HSMTM) - kImageFirstM] = 1;
        regs_[first + indexOf(Reg::VSMTM) - kImageFirstM] = 1;
        regs_[first + indexOf(Reg::IFRZM) - kImageFirstM] = 0;
    }
    for (std::size_t i = 0; i < kImageCount; ++i) {
        storedM_[i] = regs_[kImageFirstM + i];
        storedP_[i] = regs_[kImageFirstP + i];
    }
    set(Reg::OFMT, 4);
    set(Reg::SCHREQ, 0);
    set(Reg::SCHACT, 0);
    set(Reg::SCHFAM, 18);
    set(Reg::SCHFRQ, 60);
    set(Reg::EFFECT, 1);
    set(Reg::EFFDUR, 10);
    set(Reg::EFFHPO, 128);
    set(Reg::EFFVPO, 128);
    set(Reg::EFFSIZ, 100);
    set(Reg::TBARAV, 1);
    set(Reg::TALLY1, 1);
    set(Reg::TALLY2, 2);
    set(Reg::TALLY3, 3);
    set(Reg::TALLY4, 4);
    set(Reg::EFFHMP, 128);
    set(Reg::EFFVMP, 128);
    set(Reg::EFFHMS, 200);
    set(Reg::EFFVMS, 200);
    set(Reg::TAKEEVA, 1);
    set(Reg::EDGS, 64);
    set(Reg::EDGLEVEL1, 1);
    set(Reg::EDGLEVEL2, 1);
    if ((options_.options & kSoftEdgeOption) != 0) {
        // A unit that blends edges starts with no cut-out (the middle of the
        // scale) and a gentle curve, soft edge itself off.
        for (Reg r : {Reg::EDPM, Reg::EDZM, Reg::EDPP, Reg::EDZP}) set(r, 128);
        set(Reg::EDGCOEFF1, 5);
        set(Reg::EDGLEVEL1, 23);
        set(Reg::EDGCOEFF2, 32);
        set(Reg::EDGLEVEL2, 57);
    }
    set(Reg::Efs, 100);
    set(Reg::ADJR, 128);
    set(Reg::ADJG, 128);
    set(Reg::ADJB, 128);
    set(Reg::VERV, options_.videoOutputVersion);
    set(Reg::ICHSEQ, options_.sequencedInput);
    updateTallies();
    // Per input: every input used, 75 ohm load, RGB inputs as type 0,
    // video inputs on automatic standard; no soft edge.
    for (auto& table : perInput_) table.fill(0);
    for (int n = 0; n < kInputCount; ++n) {
        perInput_[perInputSlot(Reg::PENA)][n] = 1;
        perInput_[perInputSlot(Reg::PLOAD)][n] = n >= 1 && n <= 8 ? 1 : 0;
    }
}

void EmulatedUnit::updateTallies() {
    constexpr std::array<std::pair<Reg, Reg>, 4> tallies{
        {{Reg::TALLY1, Reg::TA1ON}, {Reg::TALLY2, Reg::TA2ON}, {Reg::TALLY3, Reg::TA3ON}, {Reg::TALLY4, Reg::TA4ON}}};
    for (auto [input, on] : tallies) regs_[indexOf(on)] = regs_[indexOf(input)] == regs_[indexOf(Reg::ICHM)];
}

std::array<std::uint32_t, 4> EmulatedUnit::tallyStates() const {
    return {regs_[indexOf(Reg::TA1ON)], regs_[indexOf(Reg::TA2ON)], regs_[indexOf(Reg::TA3ON)],
            regs_[indexOf(Reg::TA4ON)]};
}

void EmulatedUnit::reportTallyChanges(const std::array<std::uint32_t, 4>& before) {
    const auto now = tallyStates();
    for (std::size_t i = 0; i < now.size(); ++i)
        if (now[i] != before[i]) report(static_cast<Reg>(indexOf(Reg::TA1ON) + i));
}

std::uint32_t EmulatedUnit::value(Reg r) const {
    if (isPerInput(r)) {
        const auto c = regs_[indexOf(Reg::PCHAN)];
        return perInput(r, c <= kMaxInput ? static_cast<int>(c) : 0);
    }
    return regs_[indexOf(r)];
}

std::uint32_t EmulatedUnit::perInput(Reg r, int input) const {
    const int slot = perInputSlot(r);
    if (slot < 0 || input < 0 || input >= kInputCount) return 0;
    return perInput_[slot][input];
}

void EmulatedUnit::setValue(Reg r, std::uint32_t v) {
    v = storedValue(r, v);
    if (isPerInput(r)) {
        const auto c = regs_[indexOf(Reg::PCHAN)];
        setPerInput(r, c <= kMaxInput ? static_cast<int>(c) : 0, v);
        return;
    }
    regs_[indexOf(r)] = v;
}

void EmulatedUnit::setPerInput(Reg r, int input, std::uint32_t v) {
    const int slot = perInputSlot(r);
    if (slot < 0 || input < 0 || input >= kInputCount) return;
    perInput_[slot][input] = storedValue(r, v);
}

void EmulatedUnit::report(Reg r) { send(line(r)); }

void EmulatedUnit::setFaults(const Faults& f) {
    const bool reseed = f.seed != options_.faults.seed;
    options_.faults = f;
    if (reseed) rng_.seed(f.seed);
    silentCountdown_ = -1;
    armFaultTimers();
}

void EmulatedUnit::armFaultTimers() {
    const auto& f = options_.faults;
    silentCountdown_ = f.silentAfterLines;
    noiseTimer_->setEnabled(false);
    if (f.noiseEveryMs > 0) {
        noiseTimer_->setInterval(f.noiseEveryMs);
        noiseTimer_->setEnabled(true);
    }
    hangTimer_->setEnabled(false);
    if (f.hangUpAfterMs >= 0 && !hungUp_) {
        hangTimer_->setInterval(f.hangUpAfterMs);
        hangTimer_->setEnabled(true);
    }
}

// ---- command parsing ------------------------------------------------------

void EmulatedUnit::receive(std::string_view chunk) {
    if (hungUp_) return;
    for (char c : chunk) byte(c);
}

void EmulatedUnit::clearNumber() {
    number_ = 0;
    haveNumber_ = overflow_ = false;
}

void EmulatedUnit::byte(char c) {
    if (lineCommand_) {
        // "#" and "*" act at the end of their line; anything else in between
        // makes the line malformed.
        const char cmd = lineCommand_;
        if (c == '\r' || c == '\n') {
            lineCommand_ = 0;
            lineCommand(cmd);
            return;
        }
        lineCommand_ = 0;
        error(10);
        // The byte starts the next command.
    }
    if (!letters_.empty()) {
        std::string candidate = letters_ + c;
        const int found = lookup(candidate);
        if (found == -2) {
            letters_ = std::move(candidate);
            return;
        }
        letters_.clear();
        if (found >= 0) {
            dispatch(candidate);
            return;
        }
        // The letters so far name no command: refuse them and read this
        // byte afresh, so that the stream resynchronises at once.
        clearNumber();
        error(10);
    }
    if (c >= '0' && c <= '9') {
        number_ = number_ * 10 + static_cast<std::uint64_t>(c - '0');
        if (number_ > 0xFFFFFFFFull) {
            overflow_ = true;
            number_ = 0xFFFFFFFFull;
        }
        haveNumber_ = true;
        return;
    }
    if (c == '\r' || c == '\n') {
        // Line ends separate commands; a number left without letters is an error.
        if (haveNumber_) error(10);
        clearNumber();
        return;
    }
    if (c == '*' || c == '#') {
        if (haveNumber_) {
            error(10);
            clearNumber();
            return;
        }
        lineCommand_ = c;
        return;
    }
    const std::string candidate(1, c);
    const int found = lookup(candidate);
    if (found == -2) {
        letters_ = candidate;
        return;
    }
    if (found >= 0) {
        dispatch(candidate);
        return;
    }
    clearNumber();
    error(10);
}

void EmulatedUnit::dispatch(std::string_view letters) {
    const Reg r = static_cast<Reg>(lookup(letters));
    const bool haveNumber = haveNumber_;
    const bool overflow = overflow_;
    const auto v = static_cast<std::uint32_t>(number_);
    clearNumber();
    if (!haveNumber) return report(r); // letters alone: a query
    if (overflow || registerInfo(r).access != RegAccess::Command) return error(10);
    execute(r, v);
}

void EmulatedUnit::execute(Reg r, std::uint32_t v) {
    switch (r) {
    case Reg::ICHP:
        if (v > kMaxInput) return error(10);
        return setPreview(v);
    case Reg::PCHAN:
        if (v > kMaxInput) return error(10);
        regs_[indexOf(r)] = v;
        return report(r);
    case Reg::TAKE:
        if (storedValue(r, v) == 0) return releaseTake();
        return startTake();
    case Reg::CUT:
        if (storedValue(r, v) == 0) return report(r);
        return cut();
    case Reg::FRESET:
        if (storedValue(r, v) == 0) return report(r);
        return factoryReset();
    case Reg::STOREM:
    case Reg::STOREP:
    case Reg::RECALLM:
    case Reg::RECALLP:
    case Reg::PRESETM:
    case Reg::PRESETP:
    case Reg::ERAPOS:
        if (storedValue(r, v) == 0) return report(r);
        return imageAction(r);
    case Reg::TALLY1:
    case Reg::TALLY2:
    case Reg::TALLY3:
    case Reg::TALLY4: {
        const auto before = tallyStates();
        regs_[indexOf(r)] = v;
        report(r);
        updateTallies();
        return reportTallyChanges(before);
    }
    default: break;
    }
    if (isPerInput(r)) {
        const auto c = regs_[indexOf(Reg::PCHAN)];
        if (c == 0) {
            for (int n = 0; n < kInputCount; ++n) setPerInput(r, n, v);
        } else {
            setPerInput(r, static_cast<int>(c), v);
        }
        return report(r);
    }
    regs_[indexOf(r)] = storedValue(r, v);
    report(r);
}

void EmulatedUnit::lineCommand(char c) {
    if (c == '#') {
        sendDump(dump());
        return;
    }
    // "*": the unit measures its two channels again and reports what it
    // shows: the inputs, the signal measurements and whether it can take.
    send(line(Reg::ICHM));
    send(line(Reg::ICHP));
    send(line(Reg::UNIT));
    for (auto i = indexOf(Reg::ILDM); i <= indexOf(Reg::IFAMP); ++i) send(line(static_cast<Reg>(i)));
    send(line(Reg::TAKEEVA));
}

void EmulatedUnit::error(int code) { send(std::string("E").append(std::to_string(code))); }

// ---- switching -------------------------------------------------------------

void EmulatedUnit::setPreview(std::uint32_t input) {
    regs_[indexOf(Reg::ICHP)] = input;
    send(line(Reg::ICHP));
    if (input == regs_[indexOf(Reg::ICHM)]) {
        // Nothing to bring on: the preview chain already shows the main
        // picture. A settle in progress has nothing left to wait for.
        if (settling_ && take_ == TakeState::Idle) {
            settleTimer_->setEnabled(false);
            settling_ = false;
            regs_[indexOf(Reg::TAKEEVA)] = 1;
            send(line(Reg::TAKEEVA));
        }
        return;
    }
    // The preview chain locks onto the new input before a take is possible.
    if (regs_[indexOf(Reg::TAKEEVA)] != 0) {
        regs_[indexOf(Reg::TAKEEVA)] = 0;
        send(line(Reg::TAKEEVA));
    }
    settling_ = true;
    settleTimer_->setInterval(options_.settleMs);
    settleTimer_->setEnabled(true);
}

void EmulatedUnit::startTake() {
    if (take_ != TakeState::Idle || regs_[indexOf(Reg::TAKEEVA)] == 0) return error(13);
    takeTarget_ = regs_[indexOf(Reg::ICHP)];
    const bool holding = isHoldingEffect(regs_[indexOf(Reg::EFFECT)]);
    take_ = holding ? TakeState::Holding : TakeState::Running;
    regs_[indexOf(Reg::TAKE)] = 1;
    regs_[indexOf(Reg::TAKEEVA)] = 0;
    regs_[indexOf(Reg::EFFON)] = 1;
    send(line(Reg::TAKE));
    send(line(Reg::TAKEEVA));
    send(line(Reg::EFFON));
    if (!holding) {
        takeTimer_->setInterval(static_cast<int>(std::min<std::uint32_t>(regs_[indexOf(Reg::EFFDUR)], 1000000) * 100));
        takeTimer_->setEnabled(true);
    }
}

void EmulatedUnit::releaseTake() {
    switch (take_) {
    case TakeState::Idle: regs_[indexOf(Reg::TAKE)] = 0; return report(Reg::TAKE);
    case TakeState::Running:
        // Stopping a running transition completes it at once.
        takeTimer_->setEnabled(false);
        return endTake(true);
    case TakeState::Holding: return endTake(false);
    }
}

void EmulatedUnit::endTake(bool bringOn) {
    take_ = TakeState::Idle;
    const auto tallies = tallyStates();
    if (bringOn) {
        regs_[indexOf(Reg::ICHM)] = takeTarget_;
        send(line(Reg::ICHM));
        updateTallies();
    }
    regs_[indexOf(Reg::EFFON)] = 0;
    regs_[indexOf(Reg::TAKE)] = 0;
    send(line(Reg::EFFON));
    send(line(Reg::TAKE));
    // A preview changed during the take still settles; its end reports tkev1.
    if (!settling_) {
        regs_[indexOf(Reg::TAKEEVA)] = 1;
        send(line(Reg::TAKEEVA));
    }
    reportTallyChanges(tallies);
}

void EmulatedUnit::cut() {
    if (take_ != TakeState::Idle || regs_[indexOf(Reg::TAKEEVA)] == 0) return error(13);
    const auto tallies = tallyStates();
    regs_[indexOf(Reg::CUT)] = 1;
    send(line(Reg::CUT));
    regs_[indexOf(Reg::ICHM)] = regs_[indexOf(Reg::ICHP)];
    send(line(Reg::ICHM));
    updateTallies();
    regs_[indexOf(Reg::CUT)] = 0;
    send(line(Reg::CUT));
    reportTallyChanges(tallies);
}

void EmulatedUnit::factoryReset() {
    // The unit reloads its factory values and reports all of them between
    // FRES1 and FRES0; the line of the dump frame (#) is not sent.
    takeTimer_->setEnabled(false);
    settleTimer_->setEnabled(false);
    settling_ = false;
    take_ = TakeState::Idle;
    resetRegisters();
    regs_[indexOf(Reg::FRESET)] = 1;
    std::string lines = line(Reg::FRESET) + "\r\n";
    std::string body = dump();
    // Drop the #1 and #0 lines of the dump.
    body = body.substr(body.find("\r\n") + 2);
    body.resize(body.rfind("#0\r\n"));
    lines += body;
    regs_[indexOf(Reg::FRESET)] = 0;
    lines += line(Reg::FRESET) + "\r\n";
    sendDump(std::move(lines));
}

void EmulatedUnit::imageAction(Reg r) {
    const bool main = r == Reg::STOREM || r == Reg::RECALLM || r == Reg::PRESETM;
    const std::size_t first = main ? kImageFirstM : kImageFirstP;
    auto& stored = main ? storedM_ : storedP_;
    regs_[indexOf(r)] = 1;
    send(line(r));
    auto reportBlock = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) send(line(static_cast<Reg>(i)));
    };
    switch (r) {
    case Reg::STOREM:
    case Reg::STOREP:
        for (std::size_t i = 0; i < kImageCount; ++i) stored[i] = regs_[first + i];
        break;
    case Reg::RECALLM:
    case Reg::RECALLP:
        for (std::size_t i = 0; i < kImageCount; ++i) regs_[first + i] = stored[i];
        reportBlock(first, first + kImageCount);
        break;
    case Reg::PRESETM:
    case Reg::PRESETP: {
        for (std::size_t i = 0; i < kImageCount; ++i) regs_[first + i] = 128;
        for (auto reg : {Reg::PROCM, Reg::OVERM, Reg::IASPM, Reg::OPTIM, Reg::IFRZM})
            regs_[first + indexOf(reg) - kImageFirstM] = 0;
        regs_[first + indexOf(Reg::HSMTM) - kImageFirstM] = 1;
        regs_[first + indexOf(Reg::VSMTM) - kImageFirstM] = 1;
        reportBlock(first, first + kImageCount);
        break;
    }
    default: // ERAPOS: position and size of both channels back to the middle
        for (std::size_t f : {kImageFirstM, kImageFirstP}) {
            for (std::size_t i = 0; i < 4; ++i) regs_[f + i] = 128;
            reportBlock(f, f + 4);
        }
        break;
    }
    regs_[indexOf(r)] = 0;
    send(line(r));
}

// ---- replies ---------------------------------------------------------------

std::string EmulatedUnit::line(Reg r) const {
    std::uint32_t v = value(r);
    if (r == Reg::DEV && options_.faults.foreignDev != 0) v = options_.faults.foreignDev;
    std::string s(registerInfo(r).prefix);
    s += std::to_string(v);
    return s;
}

std::string EmulatedUnit::dump() const {
    std::string out = "#1\r\n";
    auto add = [&out](std::string s) {
        out += s;
        out += "\r\n";
    };
    for (std::size_t i = 0; i < kRegisterCount; ++i) {
        const auto r = static_cast<Reg>(i);
        if (r == Reg::QUERYALL || isPerInput(r)) continue;
        if (r != Reg::PCHAN) {
            add(line(r));
            continue;
        }
        // Every input's own settings, each block after the PCH line that
        // addresses it; then the addressed input as it was.
        for (int n = 0; n < kInputCount; ++n) {
            add(std::string(registerInfo(Reg::PCHAN).prefix) + std::to_string(n));
            for (auto pr : kPerInputRegisters)
                add(std::string(registerInfo(pr).prefix) + std::to_string(perInput(pr, n)));
        }
        add(line(Reg::PCHAN));
    }
    out += "#0\r\n";
    return out;
}

void EmulatedUnit::sendDump(std::string lines) {
    const bool slow = options_.faults.slowDumpGapMs > 0;
    std::size_t pos = 0;
    while (pos < lines.size()) {
        const auto end = lines.find("\r\n", pos);
        std::string l = lines.substr(pos, end - pos);
        pos = end == std::string::npos ? lines.size() : end + 2;
        if (slow) {
            if (dumpLines_.size() < kMaxPendingOutput / 8) dumpLines_.push_back(std::move(l));
        } else {
            send(l);
        }
    }
    if (slow && !dumpTimer_->enabled() && !dumpLines_.empty()) {
        send(dumpLines_.front());
        dumpLines_.pop_front();
        dumpTimer_->setInterval(options_.faults.slowDumpGapMs);
        dumpTimer_->setEnabled(true);
    }
}

void EmulatedUnit::send(const std::string& l) {
    if (hungUp_) return;
    const auto& f = options_.faults;
    if (f.silent) return;
    if (silentCountdown_ == 0) return;
    if (silentCountdown_ > 0) --silentCountdown_;
    if (f.dropProbability > 0 && std::uniform_real_distribution<double>(0, 1)(rng_) < f.dropProbability) return;
    if (!f.dropLine.empty() && l == f.dropLine) {
        if (--options_.faults.dropLineTimes <= 0) options_.faults.dropLine.clear();
        return;
    }
    std::string bytes = l + "\r\n";
    if (f.splitLines && options_.pace <= 0) {
        // Unpaced output normally leaves a line whole; cut it in two.
        const auto half = bytes.size() / 2;
        queue(std::string_view(bytes).substr(0, half));
        queue(std::string_view(bytes).substr(half));
        return;
    }
    queue(bytes);
}

void EmulatedUnit::queue(std::string_view bytes) {
    if (hungUp_ || bytes.empty()) return;
    if (options_.pace <= 0) {
        if (output_) output_(bytes);
        return;
    }
    // A full queue loses bytes, as an overrun line would.
    const auto room = kMaxPendingOutput - std::min(out_.size(), kMaxPendingOutput);
    out_.append(bytes.substr(0, std::min(room, bytes.size())));
    if (!paceTimer_->enabled() && !out_.empty()) {
        credit_ = 0;
        paceTimer_->setInterval(std::max(options_.paceTickMs, 1));
        paceTimer_->setEnabled(true);
    }
}

void EmulatedUnit::paceTick() {
    credit_ += static_cast<double>(options_.pace) * std::max(options_.paceTickMs, 1) / 1000.0;
    const auto n = std::min(out_.size(), static_cast<std::size_t>(credit_));
    if (n > 0) {
        credit_ -= static_cast<double>(n);
        const std::string chunk = out_.substr(0, n);
        out_.erase(0, n);
        if (output_) output_(chunk);
    }
    if (out_.empty()) paceTimer_->setEnabled(false);
}

void EmulatedUnit::noiseTick() {
    if (hungUp_ || options_.faults.silent) return;
    std::uniform_int_distribution<int> pick(0, 255);
    std::string burst;
    for (int i = 0; i < std::max(options_.faults.noiseBytes, 0); ++i) {
        int b = pick(rng_);
        if (b == '\r' || b == '\n') b = '~';
        burst += static_cast<char>(b);
    }
    queue(burst);
}

} // namespace brv::sim

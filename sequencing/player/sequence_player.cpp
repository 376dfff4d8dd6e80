#include "sequencing/player/sequence_player.h"

#include "device/unit_link.h"
#include "model/effect_kinds.h"
#include "sequencing/player/effect_to_unit.h"

#include <algorithm>
#include <limits>

namespace brv {

namespace {

bool isStopHolding(const TEffect& e) { return e.EffType() == tEffType::STOP_HOLDING; }

constexpr std::int64_t kLongAgo = std::numeric_limits<std::int32_t>::min();

} // namespace

std::string_view TSequencePlayer::skipText(Skip why) {
    switch (why) {
    case Skip::OnMain: return "its input is already on main";
    case Skip::Lost: return "the unit lost its line";
    case Skip::Absent: return "the unit is not there";
    case Skip::NotReady: return "the unit did not become ready within 2 s";
    case Skip::Busy: return "the unit was still running its previous effect";
    }
    return {};
}

TSequencePlayer::TSequencePlayer(EventLoop& loop, TPlaylist& playlist, TPlayerUnits units)
    : loop_(loop), playlist_(playlist), units_(std::move(units)), clock_(loop, [this] { tick(); }) {
    previewWritten_.fill(-1);
}

TSequencePlayer::~TSequencePlayer() {
    if (attached_) detachLinks();
}

// ------------------------------------------------------------ units

int TSequencePlayer::unitCount() const { return std::clamp(units_.count, 0, kMaxUnits); }

Tlvx7340r* TSequencePlayer::link(int unit) const {
    return valid(unit) && unit <= unitCount() && units_.link ? units_.link(unit) : nullptr;
}

bool TSequencePlayer::playable(int unit) const {
    Tlvx7340r* l = link(unit);
    return l && units_.usable && units_.usable(unit) && l->Ready() && l->deviceType() == kPlayableDeviceType;
}

const TEffect* TSequencePlayer::record(int position) const {
    return playerSequence_ ? playerSequence_->effect(position) : nullptr;
}

bool TSequencePlayer::unitIsTaking(int d) const {
    if (!valid(d) || d > unitCount()) return false;
    Tlvx7340r* l = link(d);
    if (!l || !units_.usable || !units_.usable(d)) return false;
    if (state_[d] == TakeSent) return true;
    return (l->effectOn() || state_[d] == Releasing) && !isHoldingEffectNumber(l->effect());
}

bool TSequencePlayer::unitTaking() const {
    for (int d = 1; d <= unitCount(); ++d)
        if (unitIsTaking(d)) return true;
    return false;
}

std::int64_t TSequencePlayer::takingLeftMs() const {
    const std::int64_t now = loop_.nowMs();
    std::int64_t longest = 0;
    for (int d = 1; d <= unitCount(); ++d) {
        Tlvx7340r* l = link(d);
        if (!l || !units_.usable || !units_.usable(d)) continue;
        if (state_[d] == TakeSent || state_[d] == Releasing)
            longest = std::max(longest, stateSince_[d] + effectMs_[d] - now);
        else if (l->effectOn() && !isHoldingEffectNumber(l->effect()))
            longest = std::max<std::int64_t>(longest, std::int64_t{l->effectDuration()} * 100);
    }
    return longest;
}

bool TSequencePlayer::holdReleasable(int unit) const {
    Tlvx7340r* l = link(unit);
    return l && l->takeCtrl() && isHoldingEffectNumber(l->effect());
}

bool TSequencePlayer::anyHoldReleasable() const {
    for (int d = 1; d <= unitCount(); ++d)
        if (holdReleasable(d)) return true;
    return false;
}

// ------------------------------------------------------------ options

void TSequencePlayer::setAutoLoad(bool on) {
    autoLoad_ = on;
    if (!on) autoPlay_ = false;
}

// ------------------------------------------------------------ loading

std::int64_t TSequencePlayer::endTick() const {
    return playerSequence_ ? std::int64_t{playerSequence_->Dur()} * 10 : 0;
}

void TSequencePlayer::resetStates() {
    const std::int64_t now = loop_.nowMs();
    for (int d = 1; d <= kMaxUnits; ++d) {
        state_[d] = playable(d) ? Idle : Unusable;
        next_[d] = 0;
        skipped_[d] = 0;
        // A unit lost in the previous play stays lost until it is back.
        if (lost_[d] && state_[d] == Idle) {
            lost_[d] = false;
            if (OnBack) OnBack(d);
        }
        notBefore_[d] = 0;
        passUntil_[d] = 0;
        stateSince_[d] = now;
        askedAt_[d] = kLongAgo;
        asked_[d] = false;
        holdingSince_[d] = -1;
        mainAskedAt_[d] = -1;
        mainUnknown_[d] = false;
    }
}

void TSequencePlayer::setState(int d, int state) {
    if (state_[d] == state) return;
    state_[d] = state;
    stateSince_[d] = loop_.nowMs();
    asked_[d] = false;
}

void TSequencePlayer::loadEntry(int n) {
    if (TSequence* s = playlist_.entry(n)) {
        playerSequence_ = s;
        loadIntoPlayer();
    }
}

void TSequencePlayer::loadIntoPlayer() {
    if (!playerSequence_) return;
    clock_.stop();
    playTime_ = 0;
    playing_ = false;
    stopRequested_ = false;
    resetStates();
    refused_ = unplayableRecords(*playerSequence_);
    refusedAt_.assign(static_cast<std::size_t>(playerSequence_->count()) + 1, false);
    for (const TUnplayableRecord& r : refused_) refusedAt_[static_cast<std::size_t>(r.position)] = true;
    if (!refused_.empty() && refusalsTold_ != playerSequence_ && OnUnplayable) OnUnplayable();
    refusalsTold_ = playerSequence_;
    // The clock runs while a sequence is loaded, so that the units are
    // prepared before Play.
    clock_.start(TPlayClock::kTickMs);
    changed();
}

void TSequencePlayer::unloadPlayer() {
    playing_ = false;
    stopRequested_ = false;
    clock_.stop();
    playTime_ = 0;
    playerSequence_ = nullptr;
    refusalsTold_ = nullptr;
    lost_.fill(false);
    changed();
}

void TSequencePlayer::activateEntry(int n) {
    if (playing_ || !playlist_.entry(n)) return;
    if (playlist_.entry(n) == playerSequence_) unloadPlayer();
    else loadEntry(n);
}

void TSequencePlayer::removeEntry(int n) {
    if (!playlist_.entry(n)) return;
    if (playlist_.entry(n) == playerSequence_) unloadPlayer();
    playlist_.remove(n);
    changed();
}

int TSequencePlayer::refreshEntriesOf(const TSequence& saved) {
    if (playlist_.empty()) return 0;
    if (playerSequence_ && playerSequence_->SeqFileName() == saved.SeqFileName()) unloadPlayer();
    const int last = playlist_.replaceEntriesOf(saved);
    changed();
    return last;
}

TPlaylist::ReadResult TSequencePlayer::readPlaylist(const std::string& path) {
    unloadPlayer();
    auto result = playlist_.readFile(path);
    changed();
    return result;
}

bool TSequencePlayer::appendEntryFile(const std::string& path) {
    const bool added = playlist_.appendFile(path);
    changed();
    return added;
}

void TSequencePlayer::moveEntry(int from, int to) {
    playlist_.move(from, to);
    changed();
}

int TSequencePlayer::nextPlaylistEntry() const {
    const int n = loadedEntry();
    return n > 0 && n < playlist_.count() ? n + 1 : 0;
}

// ------------------------------------------------------------ operator

bool TSequencePlayer::pressPlay() {
    if (!playerSequence_ || chasing_) return false;
    if (playing_) {
        stopRequested_ = true;
        changed();
        return true;
    }
    if (unitTaking()) {
        if (OnRefused) OnRefused(kTakingMessage);
        return false;
    }
    playing_ = true;
    // Deadlines count from this moment: tick 0 runs at once.
    clock_.start(0);
    if (OnPlay) OnPlay();
    changed();
    return true;
}

void TSequencePlayer::moveTo(std::int64_t tick) {
    if (!playing_) relocate(tick);
}

void TSequencePlayer::relocate(std::int64_t tick) {
    if (!playerSequence_) return;
    tick = std::clamp<std::int64_t>(tick, 0, endTick());
    if (tick == playTime_) return;
    playTime_ = tick;
    for (int d = 1; d <= unitCount(); ++d) {
        // A unit away stays away (and lost), the others look again.
        setState(d, state_[d] == Unusable ? Unusable : Idle);
        skipped_[d] = 0;
        notBefore_[d] = tick;
        passUntil_[d] = 0;
        holdingSince_[d] = -1;
    }
    changed();
}

void TSequencePlayer::setChasing(bool on) {
    if (on == chasing_) return;
    if (playing_) chasePause();
    chasing_ = on;
    changed();
}

void TSequencePlayer::chaseTick(std::int64_t tick) {
    if (!playerSequence_ || !chasing_) return;
    if (!playing_) {
        playing_ = true;
        stopRequested_ = false;
        clock_.stop();
    }
    playTime_ = tick;
    this->tick();
}

void TSequencePlayer::chasePause() {
    if (!playing_) return;
    playing_ = false;
    stopRequested_ = false;
    clock_.start(TPlayClock::kTickMs);
    changed();
}

void TSequencePlayer::releaseHold(int unit) {
    if (Tlvx7340r* l = link(unit)) l->setTakeCtrl(false);
}

void TSequencePlayer::stopAllHoldings() {
    for (int d = 1; d <= unitCount(); ++d)
        if (state_[d] != Unusable) releaseHold(d);
}

// ------------------------------------------------------------ the links

void TSequencePlayer::attachLinks() {
    for (int d = 1; d <= unitCount(); ++d) {
        Tlvx7340r* l = link(d);
        if (!l) continue;
        for (Reg r : kListenedRegisters) l->changeEvent(r) = [this, r](Tlvx7340r*, int unit) { unitReport(r, unit); };
    }
    attached_ = true;
}

void TSequencePlayer::detachLinks() {
    for (int d = 1; d <= unitCount(); ++d)
        if (Tlvx7340r* l = link(d))
            for (Reg r : kListenedRegisters) l->changeEvent(r) = nullptr;
    attached_ = false;
}

void TSequencePlayer::unitReport(Reg r, int unit) {
    Tlvx7340r* l = link(unit);
    if (!l) return;
    const int s = state_[unit];
    if (r == Reg::EFFON) {
        if (s == TakeSent && l->effectOn()) {
            // A hold keeps effectOn up until it is released: the unit looks
            // at once for its next record, so that the STOP_HOLDING that
            // ends the hold is found and armed while the hold stands.
            setState(unit, isHoldingEffectNumber(l->effect()) ? Idle : Releasing);
        } else if (s == Releasing && !l->effectOn()) {
            takeEnded(unit, *l);
        }
    } else if (r == Reg::TAKEEVA) {
        const TEffect* e = record(next_[unit]);
        if (s == PreviewSent && !l->takeEvalable()) setState(unit, Settling);
        // Asked again: the drop was missed (a lost or garbled line), the
        // unit has settled since.
        else if (s == PreviewSent && asked_[unit]) setState(unit, Armed);
        else if (s == Settling && l->takeEvalable()) setState(unit, Armed);
        // A unit armed on the belief that its preview needed no settle says
        // it cannot take yet: wait for it rather than send a take it refuses.
        else if (s == Armed && !l->takeEvalable() && e && !isStopHolding(*e)) setState(unit, Settling);
    } else if (r == Reg::ICHM) {
        mainAskedAt_[unit] = -1;
        mainUnknown_[unit] = false;
    }
    if (OnUnitChange) OnUnitChange(r, unit);
}

// ------------------------------------------------------------ the tick

void TSequencePlayer::tick() {
    if (!playerSequence_) return;
    ++ticksRun_;
    for (int d = 1; d <= unitCount(); ++d) {
        // A unit that goes away is that unit's loss: whatever it was doing,
        // it holds nothing and takes nothing until it is back.
        if (state_[d] != Unusable && !playable(d)) {
            setState(d, Unusable);
            next_[d] = 0;
            holdingSince_[d] = -1;
            // Back, it reports its whole state again.
            previewWritten_[d] = -1;
            if (link(d)) {
                lost_[d] = true;
                if (OnLost) OnLost(d);
            }
        }
        switch (state_[d]) {
        case Unusable:
            if (playable(d)) {
                // Back (or there for the first time): prepared as at a load,
                // for a record far enough ahead to be ready for it.
                setState(d, Idle);
                passWhy_[d] = lost_[d] ? Skip::Lost : Skip::Absent;
                if (playing_) passUntil_[d] = playTime_ + kRejoinTicks;
                lost_[d] = false;
                skipped_[d] = 0;
                if (OnBack) OnBack(d);
                lookForNext(d, *link(d));
            }
            break;
        case Idle: lookForNext(d, *link(d)); break;
        case Busy:
            if (Tlvx7340r* l = link(d); l && l->effectOn()) {
                next_[d] = nextToRun(d);
                requery(d, *l);
            } else {
                setState(d, Idle);
            }
            break;
        case TakeSent:
            // A take the unit refused (not ready) or whose answer was lost
            // would keep the unit taking for good, and with it the end of
            // the show and every Stop.
            if (ticksRun_ - takeSentAt_[d] > kTakeAnswerTicks) {
                setState(d, Idle);
                next_[d] = 0;
            } else {
                requery(d, *link(d));
            }
            break;
        case PreviewSent:
        case Settling:
        case Releasing: requery(d, *link(d)); break;
        case Armed:
        case Done: break;
        default: setState(d, Idle);
        }
    }
    for (int d = 1; d <= unitCount(); ++d) sweepPassed(d);
    bool heldBack = false;
    for (int d = 1; d <= unitCount(); ++d) {
        if (!chasing_) boundHold(d);
        if (!holdsClock(d)) continue;
        if (chasing_ && playing_) {
            miss(d);
            continue;
        }
        heldBack = true;
        if (playing_ && OnHoldBack) OnHoldBack(d, next_[d]);
    }
    if (stopRequested_ && !unitTaking()) {
        stopRequested_ = false;
        playing_ = false;
    }
    if (!heldBack && playing_) {
        // Once Stop is pressed no new take goes out; the play stops when the
        // takes in flight are done.
        if (!stopRequested_) takeDue();
        ++playTime_;
    }
    // A stopped play stays where it stopped, even past the end.
    if (playing_ && playTime_ > endTick() && !unitTaking()) {
        endOfSequence();
        return;
    }
    changed();
}

int TSequencePlayer::nextRecord(int d, std::int64_t from) const {
    const std::int64_t end = endTick();
    int best = 0;
    for (int n = 1; n <= playerSequence_->count(); ++n) {
        const TEffect& e = *playerSequence_->effect(n);
        const auto at = static_cast<std::size_t>(n);
        if (e.Device() != d || e.StartT() < from || e.StartT() >= end || (at < refusedAt_.size() && refusedAt_[at]))
            continue;
        if (best == 0 || e.StartT() < record(best)->StartT()) best = n;
    }
    return best;
}

int TSequencePlayer::nextToRun(int d) const {
    return nextRecord(d, std::max({playTime_, notBefore_[d], passUntil_[d]}));
}

void TSequencePlayer::accountFor(int d, int n) {
    if (const TEffect* e = record(n)) notBefore_[d] = std::max(notBefore_[d], std::int64_t{e->StartT()} + 1);
}

void TSequencePlayer::sweepPassed(int d) {
    // Every record whose tick passed without a take or a skip is told as
    // skipped, with the reason: the unit is away, is just back, or was still
    // running the effect before it. Records of a unit away are told at
    // their tick; others once the tick is over (a take may still go out at it).
    Tlvx7340r* l = link(d);
    // After Stop, records not taken are the stop's, not a fault.
    if (!playing_ || stopRequested_ || !l) return;
    const bool away = state_[d] == Unusable;
    for (int n = nextRecord(d, notBefore_[d]); n > 0; n = nextRecord(d, notBefore_[d])) {
        const TEffect& e = *record(n);
        const bool passing = away || e.StartT() < passUntil_[d];
        if (e.StartT() > playTime_ || (!passing && e.StartT() == playTime_)) break;
        accountFor(d, n);
        // Told already (its input was on main), or a release with nothing
        // held to release: nothing more to say.
        if (!passing && (n == skipped_[d] || (isStopHolding(e) && !l->effectOn()))) continue;
        const Skip why = away ? (lost_[d] ? Skip::Lost : Skip::Absent) : passing ? passWhy_[d] : Skip::Busy;
        if (OnSkip) OnSkip(d, n, why);
    }
}

void TSequencePlayer::requery(int d, Tlvx7340r& l) {
    // A report that a lost or garbled line never brought is asked for again;
    // only the bounds give up.
    const std::int64_t now = loop_.nowMs();
    const std::int64_t waited = now - stateSince_[d];
    if (state_[d] == Releasing && waited >= effectMs_[d] + kEndBoundMs) {
        const int n = next_[d];
        takeEnded(d, l);
        if (OnEndAssumed) OnEndAssumed(d, n);
        return;
    }
    if (now - askedAt_[d] < kRequeryMs) return;
    Reg awaited = Reg::EFFON;
    switch (state_[d]) {
    case PreviewSent:
    case Settling:
        if (waited < kRequeryMs) return;
        awaited = Reg::TAKEEVA;
        break;
    case TakeSent:
        if (waited < kRequeryMs) return;
        break;
    case Releasing:
        if (waited < effectMs_[d] + kEndRequeryMs) return;
        break;
    case Busy:
        // An effect the player did not time (there at the load, or one
        // whose end report never came): asked past the length the unit
        // gives it. A hold stays on until it is released: nothing to ask.
        if (isHoldingEffectNumber(l.effect()) ||
            waited < std::int64_t{l.effectDuration()} * TPlayClock::kTickMs + kEndRequeryMs)
            return;
        break;
    default: return;
    }
    askedAt_[d] = now;
    asked_[d] = true;
    l.SendQuery(awaited);
}

void TSequencePlayer::boundHold(int d) {
    if (!playing_ || !holdsClock(d)) {
        holdingSince_[d] = -1;
        return;
    }
    // Ticks handled, not the own clock's count: the same while chasing.
    if (holdingSince_[d] < 0) holdingSince_[d] = ticksRun_;
    if (ticksRun_ - holdingSince_[d] < kReadyBoundTicks) return;
    // Held long enough: the unit's record is given up and the show goes on.
    const int n = next_[d];
    accountFor(d, n);
    holdingSince_[d] = -1;
    next_[d] = 0;
    setState(d, Idle);
    if (OnSkip) OnSkip(d, n, Skip::NotReady);
}

void TSequencePlayer::takeEnded(int d, Tlvx7340r& l) {
    // A take ends with its input on main. A unit whose report of it was lost
    // would look as if the old input were still there, and its next record
    // to that input would be skipped: it is asked first.
    const TEffect* e = record(next_[d]);
    setState(d, Idle);
    if (!e || isStopHolding(*e) || l.mainChannel() == static_cast<std::uint32_t>(e->PrevC())) return;
    mainAskedAt_[d] = askedAt_[d] = loop_.nowMs();
    l.SendQuery(Reg::ICHM);
}

void TSequencePlayer::lookForNext(int d, Tlvx7340r& l) {
    // The answer about the main input comes first: asked again while it
    // does not come, for as long as a unit may be waited for.
    if (mainAskedAt_[d] >= 0) {
        const std::int64_t waited = loop_.nowMs() - mainAskedAt_[d];
        if (waited < kReadyBoundTicks * TPlayClock::kTickMs) {
            if (waited >= kRequeryMs && loop_.nowMs() - askedAt_[d] >= kRequeryMs) {
                askedAt_[d] = loop_.nowMs();
                l.SendQuery(Reg::ICHM);
            }
            // The record that ended is done with; only the next one, once
            // due, holds the clock (and within its bound).
            next_[d] = nextToRun(d);
            return;
        }
        // No answer: the main input stays unknown, and no record is taken
        // as already on main until the unit says what is.
        mainAskedAt_[d] = -1;
        mainUnknown_[d] = true;
    }
    const int n = nextToRun(d);
    next_[d] = n;
    const TEffect* e = record(n);
    if (!e) {
        // Nothing is written to a unit that holds a picture.
        if (!l.effectOn()) prepareFollowing(d, l);
        next_[d] = 0;
        setState(d, Done);
        return;
    }
    if (l.effectOn()) {
        setState(d, isStopHolding(*e) ? Armed : Busy);
        return;
    }
    if (isStopHolding(*e)) return;
    const auto input = static_cast<std::uint32_t>(e->PrevC());
    if (onMain(d, l, input)) {
        if (skipped_[d] != n && OnSkip) OnSkip(d, n, Skip::OnMain);
        skipped_[d] = n;
        return;
    }
    writeEffectToUnit(*e, l);
    const bool previewKnown = previewWritten_[d] < 0 || l.prevChannel() == previewWritten_[d];
    if (previewKnown && l.prevChannel() == input) {
        setState(d, l.takeEvalable() ? Armed : Settling);
    } else if (previewKnown) {
        setState(d, l.prevChannel() == l.mainChannel() ? Armed : (l.takeEvalable() ? PreviewSent : Settling));
        writePreview(d, l, input);
    } else {
        // The unit's preview is not known: written again, and the take
        // waits for the unit to say it can take.
        setState(d, l.takeEvalable() ? PreviewSent : Settling);
        writePreview(d, l, input);
    }
}

void TSequencePlayer::writePreview(int d, Tlvx7340r& l, std::uint32_t input) {
    previewWritten_[d] = input;
    l.setPrevChannel(input);
}

bool TSequencePlayer::onMain(int d, const Tlvx7340r& l, std::uint32_t input) const {
    return !mainUnknown_[d] && l.mainChannel() == input;
}

bool TSequencePlayer::holdsClock(int d) const {
    const TEffect* e = record(next_[d]);
    if (!e || e->StartT() > playTime_ || isStopHolding(*e)) return false;
    Tlvx7340r* l = link(d);
    if (!l || onMain(d, *l, static_cast<std::uint32_t>(e->PrevC()))) return false;
    switch (state_[d]) {
    case Unusable:
    case Busy:
    case Armed:
    case TakeSent:
    case Releasing: return false;
    default: return true;
    }
}

void TSequencePlayer::miss(int d) {
    const int n = next_[d];
    const char* reason = state_[d] == PreviewSent || state_[d] == Settling
                             ? "not ready at its start: the preview was still settling"
                             : "not ready at its start: the unit was not prepared";
    accountFor(d, n);
    setState(d, Idle);
    next_[d] = 0;
    if (OnMissed) OnMissed(d, n, reason);
}

void TSequencePlayer::takeDue() {
    for (int d = 1; d <= unitCount(); ++d) {
        const TEffect* e = record(next_[d]);
        Tlvx7340r* l = link(d);
        if (!e || !l || state_[d] != Armed || e->StartT() > playTime_) continue;
        // A late record is shortened to what is left of it, never below
        // half a second. The duration goes out only when the unit has
        // another one, so that the take's byte leaves without delay.
        const auto left = static_cast<std::uint32_t>(std::max<std::int64_t>(e->endTick() - playTime_, kShortestTake));
        if (l->effectDuration() != left) l->setEffectDuration(left);
        effectMs_[d] = std::int64_t{left} * TPlayClock::kTickMs;
        accountFor(d, next_[d]);
        if (!isStopHolding(*e)) {
            setState(d, TakeSent);
            takeSentAt_[d] = ticksRun_;
            l->setTakeCtrl(true);
            if (OnTake) OnTake(d, next_[d]);
        } else if (l->effectOn()) {
            setState(d, Releasing);
            l->setTakeCtrl(false);
            if (OnRelease) OnRelease(d, next_[d]);
        } else {
            setState(d, Idle);
        }
    }
}

// ------------------------------------------------------------ the end

void TSequencePlayer::endOfSequence() {
    playing_ = false;
    if (OnEnd) OnEnd();
    const int next = nextPlaylistEntry();
    if (autoLoad_ && next > 0) {
        loadEntry(next);
        if (autoPlay_) pressPlay();
    } else if (autoLoad_) {
        if (repeat_ && !playlist_.empty()) {
            loadEntry(1);
            if (autoPlay_) pressPlay();
        } else {
            // The last entry, no repeat: loaded again from its start, ready
            // for Play.
            loadIntoPlayer();
        }
    } else {
        loadIntoPlayer();
        if (repeat_) pressPlay();
    }
}

TSequence* TSequencePlayer::followingSequence() const {
    const int next = nextPlaylistEntry();
    if (autoLoad_ && next > 0) return playlist_.entry(next);
    if (autoLoad_ && repeat_ && !playlist_.empty()) return playlist_.entry(1);
    return playerSequence_;
}

void TSequencePlayer::prepareFollowing(int d, Tlvx7340r& l) {
    const TSequence* following = followingSequence();
    const TEffect* f = following ? following->effect(following->firstEffectOf(d)) : nullptr;
    if (!f || isStopHolding(*f) || !unplayableReason(*f).empty() ||
        l.mainChannel() == static_cast<std::uint32_t>(f->PrevC()))
        return;
    writeEffectToUnit(*f, l);
    writePreview(d, l, static_cast<std::uint32_t>(f->PrevC()));
}

void TSequencePlayer::changed() {
    if (OnChange) OnChange();
}

} // namespace brv

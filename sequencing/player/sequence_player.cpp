#include "sequencing/player/sequence_player.h"

#include "device/unit_link.h"
#include "model/effect_kinds.h"
#include "model/effect_to_unit.h"

#include <algorithm>

namespace brv {

namespace {

bool isStopHolding(const TEffect& e) { return e.EffType() == tEffType::STOP_HOLDING; }

} // namespace

TSequencePlayer::TSequencePlayer(EventLoop& loop, TPlaylist& playlist, TPlayerUnits units)
    : playlist_(playlist), units_(std::move(units)), clock_(loop, [this] { tick(); }) {}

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
    return l && units_.usable && units_.usable(unit) && l->deviceType() == kPlayableDeviceType;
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
    for (int d = 1; d <= kMaxUnits; ++d) {
        state_[d] = playable(d) ? Idle : Unusable;
        next_[d] = 0;
        skipped_[d] = 0;
    }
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
        state_[d] = Idle;
        skipped_[d] = 0;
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
        for (Reg r : kListenedRegisters)
            l->changeEvent(r) = [this, r](Tlvx7340r*, int unit) { unitReport(r, unit); };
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
    int& s = state_[unit];
    if (r == Reg::EFFON) {
        if (s == TakeSent && l->effectOn()) {
            // A hold keeps effectOn up until it is released: the unit looks
            // at once for its next record, so that the STOP_HOLDING that
            // ends the hold is found and armed while the hold stands.
            s = isHoldingEffectNumber(l->effect()) ? Idle : Releasing;
        } else if (s == Releasing && !l->effectOn()) {
            s = Idle;
        }
    } else if (r == Reg::TAKEEVA) {
        const TEffect* e = record(next_[unit]);
        if (s == PreviewSent && !l->takeEvalable()) s = Settling;
        else if (s == Settling && l->takeEvalable()) s = Armed;
        // A unit armed on the belief that its preview needed no settle says
        // it cannot take yet: wait for it rather than send a take it refuses.
        else if (s == Armed && !l->takeEvalable() && e && !isStopHolding(*e)) s = Settling;
    }
    if (OnUnitChange) OnUnitChange(r, unit);
}

// ------------------------------------------------------------ the tick

void TSequencePlayer::tick() {
    if (!playerSequence_) return;
    ++ticksRun_;
    for (int d = 1; d <= unitCount(); ++d) {
        int& s = state_[d];
        switch (s) {
        case Unusable:
            if (playable(d)) s = Idle;
            break;
        case Idle:
            if (!playable(d)) s = Unusable;
            else lookForNext(d, *link(d));
            break;
        case Busy:
            if (Tlvx7340r* l = link(d); l && l->effectOn()) next_[d] = playerSequence_->nextEffectFrom(d, playTime_);
            else s = Idle;
            break;
        case TakeSent:
            // A take the unit refused (not ready) or whose answer was lost
            // would keep the unit taking for good, and with it the end of
            // the show and every Stop.
            if (ticksRun_ - takeSentAt_[d] > kTakeAnswerTicks) {
                s = Idle;
                next_[d] = 0;
            }
            break;
        case Armed: case PreviewSent: case Settling: case Releasing: case Done:
            break;
        default:
            s = Idle;
        }
    }
    bool heldBack = false;
    for (int d = 1; d <= unitCount(); ++d) {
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
        takeDue();
        ++playTime_;
    }
    // A stopped play stays where it stopped, even past the end.
    if (playing_ && playTime_ > endTick() && !unitTaking()) {
        endOfSequence();
        return;
    }
    changed();
}

void TSequencePlayer::lookForNext(int d, Tlvx7340r& l) {
    int& s = state_[d];
    const int n = playerSequence_->nextEffectFrom(d, playTime_);
    next_[d] = n;
    const TEffect* e = record(n);
    if (!e) {
        // Nothing is written to a unit that holds a picture.
        if (!l.effectOn()) prepareFollowing(d, l);
        next_[d] = 0;
        s = Done;
        return;
    }
    if (l.effectOn()) {
        s = isStopHolding(*e) ? Armed : Busy;
        return;
    }
    if (isStopHolding(*e)) return;
    const auto input = static_cast<std::uint32_t>(e->PrevC());
    if (l.mainChannel() == input) {
        if (skipped_[d] != n && OnSkip) OnSkip(d, n);
        skipped_[d] = n;
        return;
    }
    writeEffectToUnit(*e, l);
    if (l.prevChannel() == input) {
        s = l.takeEvalable() ? Armed : Settling;
    } else {
        s = l.prevChannel() == l.mainChannel() ? Armed : (l.takeEvalable() ? PreviewSent : Settling);
        l.setPrevChannel(input);
    }
}

bool TSequencePlayer::holdsClock(int d) const {
    const TEffect* e = record(next_[d]);
    if (!e || e->StartT() > playTime_ || isStopHolding(*e)) return false;
    Tlvx7340r* l = link(d);
    if (!l || l->mainChannel() == static_cast<std::uint32_t>(e->PrevC())) return false;
    switch (state_[d]) {
    case Unusable: case Busy: case Armed: case TakeSent: case Releasing: return false;
    default: return true;
    }
}

void TSequencePlayer::miss(int d) {
    const int n = next_[d];
    const char* reason = state_[d] == PreviewSent || state_[d] == Settling
                             ? "not ready at its start: the preview was still settling"
                             : "not ready at its start: the unit was not prepared";
    state_[d] = Idle;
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
        if (!isStopHolding(*e)) {
            state_[d] = TakeSent;
            takeSentAt_[d] = ticksRun_;
            l->setTakeCtrl(true);
            if (OnTake) OnTake(d, next_[d]);
        } else if (l->effectOn()) {
            state_[d] = Releasing;
            l->setTakeCtrl(false);
            if (OnRelease) OnRelease(d, next_[d]);
        } else {
            state_[d] = Idle;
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
            changed();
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
    if (!f || isStopHolding(*f) || l.mainChannel() == static_cast<std::uint32_t>(f->PrevC())) return;
    writeEffectToUnit(*f, l);
    l.setPrevChannel(static_cast<std::uint32_t>(f->PrevC()));
}

void TSequencePlayer::changed() {
    if (OnChange) OnChange();
}

} // namespace brv

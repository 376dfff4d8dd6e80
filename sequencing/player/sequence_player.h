#pragma once

#include "device/command_table.h"
#include "device/event_loop.h"
#include "sequencing/player/play_clock.h"
#include "sequencing/player/playlist.h"
#include "sequencing/player/unplayable_records.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace brv {

class TEffect;
class TSequence;
class Tlvx7340r;

// What the player sees of the units: how many are configured, the link of
// each (nullptr when a unit has none) and whether it is usable now.
struct TPlayerUnits {
    int count = 0;
    std::function<Tlvx7340r*(int unit)> link;
    std::function<bool(int unit)> usable;
};

// The sequence player: plays the loaded sequence, one of the playlist's
// entries, on the units. Every tick of its clock it moves each unit's state
// machine on, prepares each unit's next record ahead of time (effect
// registers and preview input), holds the clock back while a unit that is
// due is not ready, fires the takes that are due and advances the play time
// by one tick. The units' reports move the states between ticks. It runs on
// the event loop's thread, has no widget in it and serves both the "&Play"
// page and the headless player.
class TSequencePlayer {
public:
    static constexpr int kMaxUnits = kUnitCount;
    static constexpr std::uint32_t kPlayableDeviceType = 12;
    static constexpr std::int32_t kShortestTake = 5;
    // Ticks a unit may leave a take unanswered before it counts as refused.
    static constexpr int kTakeAnswerTicks = 10;
    // A unit due that is still not ready this long after it began to hold
    // the clock stops holding it, and its record is skipped.
    static constexpr int kReadyBoundTicks = 20;
    // A unit whose effect should have ended this long ago is taken as ended.
    static constexpr int kEndBoundMs = 2000;
    // A report awaited this long is asked for again (at most once per
    // kRequeryMs): the take-ready flag after a preview change, the effect
    // flag after a take and past the effect's end.
    static constexpr int kRequeryMs = 300;
    static constexpr int kEndRequeryMs = 500;
    // A unit that comes back during a play rejoins at its first record that
    // starts at least this much later, so that it is prepared as at a load.
    static constexpr int kRejoinTicks = 10;
    static constexpr std::string_view kTakingMessage = "A valid Lumivex is taking an effect !";

    // The states of a unit's machine.
    enum State : int {
        Unusable = 0,
        Idle = 1,        // look for the next record
        Busy = 2,        // still running an effect
        Armed = 3,       // next record prepared, can be taken
        PreviewSent = 4, // waiting for takeEvalable to drop
        Settling = 5,    // waiting for takeEvalable to rise
        TakeSent = 7,    // waiting for effectOn
        Releasing = 8,   // waiting for effectOn to drop
        Done = 9,        // no more records in this sequence
    };

    // Why a record due was not run.
    enum class Skip {
        OnMain,   // its input is already on main (not a fault)
        Lost,     // the unit lost its line during this play, or came back too late for it
        Absent,   // the unit has not been there since the load
        NotReady, // the unit did not become ready in time
        Busy,     // the unit was still running its previous effect
    };
    static std::string_view skipText(Skip why);

    TSequencePlayer(EventLoop& loop, TPlaylist& playlist, TPlayerUnits units);
    ~TSequencePlayer();
    TSequencePlayer(const TSequencePlayer&) = delete;
    TSequencePlayer& operator=(const TSequencePlayer&) = delete;

    // What happens at the end of a sequence. Auto Play only counts while
    // Auto load is on: turning Auto load off turns Auto Play off too.
    bool autoLoad() const { return autoLoad_; }
    void setAutoLoad(bool on);
    bool autoPlay() const { return autoPlay_; }
    void setAutoPlay(bool on) { autoPlay_ = on && autoLoad_; }
    bool repeat() const { return repeat_; }
    void setRepeat(bool on) { repeat_ = on; }

    // Loading. The loaded sequence is a playlist entry, or none.
    TSequence* sequence() const { return playerSequence_; }
    int loadedEntry() const { return playlist_.positionOf(playerSequence_); }
    // Makes entry n the player's sequence and loads it (nothing outside the list).
    void loadEntry(int n);
    // Loads the player's sequence again from its start.
    void loadIntoPlayer();
    void unloadPlayer();
    // The playlist's double click: ignored while playing; the loaded entry
    // is unloaded, any other is loaded.
    void activateEntry(int n);
    // Removes entry n, unloading it first when it is the loaded one.
    void removeEntry(int n);
    // After the editor saved `saved`: unloads the player when it holds that
    // file, then replaces the file's entries. Returns the last one replaced.
    int refreshEntriesOf(const TSequence& saved);
    // Reads a ".hpl" file into the playlist, the player unloaded first (the
    // entries it could hold are replaced).
    TPlaylist::ReadResult readPlaylist(const std::string& path);
    // Reads a ".seq" file into a new entry at the end (TPlaylist::appendFile).
    bool appendEntryFile(const std::string& path);
    // Moves an entry (the playlist's reordering); the loaded one stays loaded.
    void moveEntry(int from, int to);
    const TPlaylist& playlist() const { return playlist_; }
    // The entry after the loaded one, or 0 when it is the last or not listed.
    int nextPlaylistEntry() const;

    // The Play / Stop button: starts playing, or asks the play to stop once
    // no unit is taking. Play is refused, with OnRefused, while a usable
    // unit is still taking; returns whether the press was taken.
    bool pressPlay();
    // The track bar moved by the operator (ignored while playing).
    void moveTo(std::int64_t tick);
    // Moves the play time, playing or not: every unit looks again for its
    // next record from there, and is prepared on the next tick.
    void relocate(std::int64_t tick);

    // Chasing timecode: the play time follows an outside clock instead of
    // the player's own. The chaser calls chaseTick for every tick of the
    // timecode in turn (playing from there), and chasePause when the
    // timecode stops; meanwhile the own clock only prepares the units. A
    // unit not ready at the start of its record cannot hold outside time:
    // the record is missed (OnMissed) and the unit goes on to its next one.
    // Play is refused while chasing; own-clock play is as without it.
    void setChasing(bool on);
    bool chasing() const { return chasing_; }
    void chaseTick(std::int64_t tick);
    void chasePause();
    // Releases unit's hold (its row's Stop button).
    void releaseHold(int unit);
    // "Stop All Holdings": releases every unit that plays.
    void stopAllHoldings();

    bool playing() const { return playing_; }
    bool stopRequested() const { return stopRequested_; }
    std::int64_t playTime() const { return playTime_; }
    std::int64_t endTick() const;
    // The records of the loaded sequence the player refuses to send (units,
    // inputs or durations out of range), found at the load.
    const std::vector<TUnplayableRecord>& refusedRecords() const { return refused_; }
    // Units that played in this load and are not usable now.
    bool lost(int unit) const { return valid(unit) && lost_[unit]; }
    // The longest time, in ms, that a take in flight may still run.
    std::int64_t takingLeftMs() const;
    int state(int unit) const { return valid(unit) ? state_[unit] : Unusable; }
    // 1-based position of the record the unit runs next, 0 for none.
    int nextEffect(int unit) const { return valid(unit) ? next_[unit] : 0; }
    // Some usable unit is taking: a take sent, or an effect running that is
    // not a hold. A unit that merely holds a picture is not taking.
    bool unitTaking() const;
    // The same for one unit: what a requested stop waits for.
    bool unitIsTaking(int unit) const;
    // The unit holds an effect that its Stop buttons can release.
    bool holdReleasable(int unit) const;
    bool anyHoldReleasable() const;
    const TPlayClock& clock() const { return clock_; }

    // While the player listens to the links (the "&Play" page shown, or the
    // headless player), it takes their effect and take-readiness reports and
    // passes the display reports on through OnUnitChange.
    void attachLinks();
    void detachLinks();
    // A unit's report, as the links deliver it.
    void unitReport(Reg r, int unit);

    // Registers whose reports the player listens to.
    static constexpr std::array<Reg, 8> kListenedRegisters = {Reg::EFFON, Reg::TAKEEVA, Reg::ICHM,  Reg::ICHP,
                                                              Reg::TAKE,  Reg::EFFECT,  Reg::IFRZM, Reg::IFRZP};

    // Events (single slot each).
    std::function<void()> OnChange;                             // something shown changed
    std::function<void(Reg, int unit)> OnUnitChange;            // a listened report, after the player's own handling
    std::function<void(std::string_view)> OnRefused;            // a refused Play
    std::function<void(int unit, int record)> OnTake;           // the take of a record was sent
    std::function<void(int unit, int record)> OnRelease;        // a STOP_HOLDING released a hold
    std::function<void(int unit, int record, Skip why)> OnSkip; // a record due was not run
    std::function<void(int unit, int record)> OnHoldBack;       // this unit holds the clock this tick
    std::function<void(int unit, int record)> OnEndAssumed;     // no end report came in time: taken as ended
    std::function<void(int unit)> OnLost;                       // a unit that plays is no longer usable
    std::function<void(int unit)> OnBack;                       // a lost unit is usable again
    std::function<void()> OnPlay;                               // Play started the loaded sequence
    std::function<void()> OnUnplayable;                         // a load found refusedRecords(), once per sequence
    // Chasing: the record was due and the unit not ready, so it was left out.
    std::function<void(int unit, int record, std::string_view reason)> OnMissed;
    std::function<void()> OnEnd; // the end of the sequence was reached

private:
    EventLoop& loop_;
    TPlaylist& playlist_;
    TPlayerUnits units_;
    TPlayClock clock_;
    TSequence* playerSequence_ = nullptr;
    std::int64_t playTime_ = 0;
    bool playing_ = false;
    bool stopRequested_ = false;
    bool autoLoad_ = false;
    bool autoPlay_ = false;
    bool repeat_ = false;
    bool attached_ = false;
    bool chasing_ = false;
    std::int64_t ticksRun_ = 0; // ticks handled since construction
    std::array<int, kMaxUnits + 1> state_{};
    std::array<int, kMaxUnits + 1> next_{};
    std::array<int, kMaxUnits + 1> skipped_{};             // last record reported skipped
    std::array<std::int64_t, kMaxUnits + 1> takeSentAt_{}; // ticksRun_ at the last take
    std::array<bool, kMaxUnits + 1> lost_{};
    // Every record of a unit that starts before this tick is accounted for:
    // run, or skipped and told.
    std::array<std::int64_t, kMaxUnits + 1> notBefore_{};
    // A unit back from an absence passes over its records before this tick.
    std::array<std::int64_t, kMaxUnits + 1> passUntil_{};
    std::array<Skip, kMaxUnits + 1> passWhy_{};
    std::array<std::int64_t, kMaxUnits + 1> stateSince_{};   // loop ms the state was entered
    std::array<std::int64_t, kMaxUnits + 1> askedAt_{};      // loop ms of the last re-query
    std::array<bool, kMaxUnits + 1> asked_{};                // re-queried in this state
    std::array<std::int64_t, kMaxUnits + 1> effectMs_{};     // length of the effect in flight
    std::array<std::int64_t, kMaxUnits + 1> holdingSince_{}; // clock tick it began to hold, -1 none
    // Loop ms the unit was asked for its main input, after a take whose new
    // main input it did not report (a lost line); -1 when not waiting.
    std::array<std::int64_t, kMaxUnits + 1> mainAskedAt_{};
    // The unit never answered that question: its mirror's main input is
    // not believed until it reports one.
    std::array<bool, kMaxUnits + 1> mainUnknown_{};
    // The preview input the player last wrote to the unit, -1 for none.
    // While the unit's report shows another, the report of the write was
    // lost and the mirror cannot be trusted to skip a write.
    std::array<std::int64_t, kMaxUnits + 1> previewWritten_{};
    std::vector<TUnplayableRecord> refused_;
    std::vector<bool> refusedAt_; // by position
    const TSequence* refusalsTold_ = nullptr;

    static bool valid(int unit) { return unit >= 1 && unit <= kMaxUnits; }
    int unitCount() const;
    Tlvx7340r* link(int unit) const;
    bool playable(int unit) const;
    const TEffect* record(int position) const;

    void tick();
    void setState(int unit, int state);
    // The unit's first record from tick `from` on that is not refused.
    int nextRecord(int unit, std::int64_t from) const;
    // The record the unit prepares next.
    int nextToRun(int unit) const;
    void accountFor(int unit, int record);
    void sweepPassed(int unit);
    void requery(int unit, Tlvx7340r& l);
    void lookForNext(int unit, Tlvx7340r& l);
    // The input is on the unit's main, as far as the player knows.
    bool onMain(int unit, const Tlvx7340r& l, std::uint32_t input) const;
    bool holdsClock(int unit) const;
    void boundHold(int unit);
    void takeEnded(int unit, Tlvx7340r& l);
    void writePreview(int unit, Tlvx7340r& l, std::uint32_t input);
    void miss(int unit);
    void takeDue();
    void endOfSequence();
    TSequence* followingSequence() const;
    void prepareFollowing(int unit, Tlvx7340r& l);
    void resetStates();
    void changed();
};

} // namespace brv

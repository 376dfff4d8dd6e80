#pragma once

#include "device/event_loop.h"
#include "sequencing/player/chase_follower.h"
#include "sequencing/player/sequence_player.h"
#include "timecode/chase_clock.h"
#include "timecode/timecode_input.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace brv {

// The timecode block of the "&Play" tab, beside the show's clocks: the
// incoming timecode shown large with its state (running, freewheeling,
// stopped, no signal), the check box that makes the player follow it, the
// source (JACK MIDI, JACK audio, Art-Net on an address, a WAV file), the
// start time of the loaded sequence and the frame rate. "Keep with entry" gives the loaded playlist entry
// its own start time, kept beside its sequence file. The panel owns the
// chase clock and the follower; the window opens the sources (openSource)
// and feeds what they hear to input().
class TChasePanel final : public QWidget {
public:
    enum class Source { JackMidi, JackAudio, ArtNet, File };

    TChasePanel(EventLoop& loop, TSequencePlayer& player, QWidget* parent = nullptr);
    ~TChasePanel() override;

    tc::ChaseClock& clock() { return *clock_; }
    tc::TimecodeInput& input() { return *input_; }
    TChaseFollower& follower() { return *follower_; }

    // Opens the chosen source (`where`: the WAV file, or the address Art-Net
    // is heard on, empty for loopback); the reason when it cannot.
    // closeSource ends it.
    std::function<QString(Source, const QString& where, tc::FrameRate rate)> openSource;
    std::function<void()> closeSource;
    // The chase could not begin: the reason, said to the operator at once.
    std::function<void(const QString& reason)> OnFailed;

    // The player loaded another sequence (or none): its own start is shown.
    void sequenceLoaded(const TSequence* s);
    // The text of the incoming timecode and its state, as shown.
    QString timecodeText() const;
    QString stateText() const;

private:
    EventLoop& loop_;
    TSequencePlayer& player_;
    std::unique_ptr<tc::ChaseClock> clock_;
    std::unique_ptr<tc::TimecodeInput> input_;
    std::unique_ptr<TChaseFollower> follower_;
    QCheckBox* CBChase_ = nullptr;
    QComboBox* CBChaseSource_ = nullptr;
    QLineEdit* EChaseWhere_ = nullptr;
    QLineEdit* EChaseStart_ = nullptr;
    QComboBox* CBChaseFps_ = nullptr;
    QCheckBox* CBChaseEntryStart_ = nullptr;
    QLabel* LChaseTimecode_ = nullptr;
    QLabel* LChaseState_ = nullptr;
    std::unique_ptr<Timer> show_; // the row is redrawn every 100 ms
    std::string loadedFile_;
    std::optional<std::int64_t> entryStartUs_;
    QString failure_;

    Source source() const;
    void sourceChosen();
    tc::FrameRate rate() const;
    std::optional<tc::Timecode> startTyped() const;
    void chaseClicked(bool on);
    void startEdited();
    void entryStartClicked(bool on);
    void showTimecode();
};

} // namespace brv

#pragma once

#include "device/event_loop.h"
#include "sequencing/player/chase_follower.h"
#include "sequencing/player/sequence_player.h"
#include "sequencing/player/timecode_settings.h"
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
// stopped, no signal), the choice of the player's clock (its own, chasing
// the timecode, or its own sending its timecode), the source (JACK MIDI,
// JACK audio, Art-Net on an address, a WAV file), the start time of the
// loaded sequence and the frame rate. "Keep with entry" gives the loaded playlist entry
// its own start time, kept beside its sequence file. The panel owns the
// chase clock and the follower; the window opens the sources (openSource)
// and feeds what they hear to input().
class TChasePanel final : public QWidget {
public:
    enum class Source { JackMidi, JackAudio, ArtNet, File };
    // The show on its own clock, following timecode, or on its own clock
    // sending its timecode to the devices that follow the video.
    enum class Mode { Own, Chase, Send };

    TChasePanel(EventLoop& loop, TSequencePlayer& player, QWidget* parent = nullptr);
    ~TChasePanel() override;

    tc::ChaseClock& clock() { return *clock_; }
    tc::TimecodeInput& input() { return *input_; }
    TChaseFollower& follower() { return *follower_; }

    // Opens the chosen source (`where`: the WAV file, or the address Art-Net
    // is heard on, empty for loopback); the reason when it cannot.
    // closeSource ends it.
    std::function<QString(Source, const QString& where, tc::FrameRate rate)> openSource;
    // Opens the output timecode is sent on (JACK MIDI, or Art-Net to `where`).
    std::function<QString(Source, const QString& where, tc::FrameRate rate)> openOutput;
    // Sending: where the show is on the timecode at `nowUs` of the event
    // loop's clock, every frame; nothing while it does not play.
    std::function<void(std::optional<std::int64_t> positionUs, std::int64_t nowUs)> sendAt;
    // Closes the source or output that is open.
    std::function<void()> closeSource;
    // The chase could not begin: the reason, said to the operator at once.
    std::function<void(const QString& reason)> OnFailed;

    // The source, file or address, start and rate as set, to keep between
    // runs; restore puts them back (a source it does not know is left).
    TTimecodeSettings settings() const;
    void restore(const TTimecodeSettings& s);
    // One of them was changed by the operator.
    std::function<void(const TTimecodeSettings&)> OnSettingsChanged;

    // The player loaded another sequence (or none): its own start is shown.
    void sequenceLoaded(const TSequence* s);

private:
    EventLoop& loop_;
    TSequencePlayer& player_;
    std::unique_ptr<tc::ChaseClock> clock_;
    std::unique_ptr<tc::TimecodeInput> input_;
    std::unique_ptr<TChaseFollower> follower_;
    QComboBox* CBTimecodeMode_ = nullptr;
    QComboBox* CBChaseSource_ = nullptr;
    QLineEdit* EChaseWhere_ = nullptr;
    QLineEdit* EChaseStart_ = nullptr;
    QComboBox* CBChaseFps_ = nullptr;
    QCheckBox* CBChaseEntryStart_ = nullptr;
    QLabel* LChaseTimecode_ = nullptr;
    QLabel* LChaseState_ = nullptr;
    std::unique_ptr<Timer> show_; // the row is redrawn every 100 ms
    std::unique_ptr<Timer> send_; // sending: every frame
    std::string loadedFile_;
    std::optional<std::int64_t> entryStartUs_;
    QString failure_;

    Source source() const;
    void sourceChosen();
    void settingsChanged();
    tc::FrameRate rate() const;
    std::optional<tc::Timecode> startTyped() const;
    Mode mode() const;
    void modeChosen();
    std::optional<std::int64_t> sentUs() const;
    void sendPosition();
    void startEdited();
    void entryStartClicked(bool on);
    void showTimecode();
};

} // namespace brv

#pragma once

#include "app/artnet_listener.h"
#include "app/artnet_sender.h"
#include "device/event_loop.h"
#include "jack/jack_timecode_client.h"
#include "sequencing/player/show_run.h"
#include "timecode/chase_clock.h"
#include "timecode/ltc_file_player.h"
#include "timecode/timecode_input.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brv {

// The headless player's timecode: following it (--chase mtc, ltc, artnet
// or ltc-file FILE.wav, with --start and --fps), and sending it while the
// show plays on its own clock (--timecode-out mtc or artnet). MIDI and
// linear timecode come through a JACK client; Art-Net through a socket on
// the chosen address, loopback by default.
class TPlayTimecode {
public:
    TPlayTimecode();
    ~TPlayTimecode();

    static void addOptions(QCommandLineParser& parser);
    // Reads the options; with --chase ltc-file the first of `files` is the
    // WAV file and is taken off. The error's text otherwise.
    QString configure(const QCommandLineParser& parser, QStringList& files);
    bool chasing() const { return !source_.isEmpty(); }
    // Opens the sources and outputs and hands the chase to the show; every
    // locate, freewheel, pause, resume and missed record becomes a line.
    QString start(EventLoop& loop, TShowRun& run, const std::function<void(const QString&)>& say);
    // The show is ready and follows: a WAV file of timecode begins now.
    void showStarted();

private:
    EventLoop* loop_ = nullptr;
    QString source_, out_, wavFile_, jackName_, artNetAddress_;
    QStringList connectPorts_;
    quint16 artNetPort_ = 0;
    tc::FrameRate rate_ = tc::FrameRate::Fps25;
    std::int64_t startUs_ = 0;
    int freewheelFrames_ = tc::ChaseClock::kDefaultFreewheelFrames;

    std::unique_ptr<tc::ChaseClock> clock_;
    std::unique_ptr<tc::TimecodeInput> input_;
    std::unique_ptr<jack::JackTimecodeClient> jack_;
    std::unique_ptr<TArtNetListener> listener_;
    std::unique_ptr<TArtNetSender> sender_;
    std::unique_ptr<tc::LtcFilePlayer> file_;
    QTimer outTimer_;

    QString openJack(bool midiIn, bool audioIn, bool midiOut);
    QString formatUs(std::int64_t us) const;
};

} // namespace brv

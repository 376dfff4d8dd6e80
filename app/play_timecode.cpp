/*
 * Turns the timecode options of the command line into a running chase or a running sender. The
 * parsed options are checked and stored first, then the objects for the chosen direction are
 * built: received timecode goes through an input, or straight from a WAV player, into one chase
 * clock that the show follows, while outgoing timecode is read from the show's player on a timer.
 * Call configure() before start(), and start() before showStarted(). An empty string from the
 * first two means success; anything else is the error's text, after which the object must not be
 * used further.
 */
#include "app/play_timecode.h"

#include "sequencing/player/show_timecode.h"
#include "timecode/wav_audio.h"

#include <cstdio>

namespace brv {

namespace {

const QCommandLineOption kChase(QStringLiteral("chase"),
                                QStringLiteral("Follow timecode: mtc (JACK MIDI), ltc (JACK audio), artnet, or "
                                               "ltc-file (the WAV file given before the show file)."),
                                QStringLiteral("SOURCE"));
const QCommandLineOption kStart(QStringLiteral("start"),
                                QStringLiteral("Timecode of the show's start, HH:MM:SS:FF (default 00:00:00:00)."),
                                QStringLiteral("TIMECODE"), QStringLiteral("00:00:00:00"));
const QCommandLineOption kFps(QStringLiteral("fps"),
                              QStringLiteral("Frame rate of --start and of linear timecode: 24, 25, 29.97 or 30 "
                                             "(default 25)."),
                              QStringLiteral("RATE"), QStringLiteral("25"));
const QCommandLineOption kFreewheel(QStringLiteral("freewheel"),
                                    QStringLiteral("Frames the show runs on when the timecode stops (default 10)."),
                                    QStringLiteral("FRAMES"), QStringLiteral("10"));
const QCommandLineOption kOut(QStringLiteral("timecode-out"),
                              QStringLiteral("While the show plays on its own clock, send its timecode from --start: "
                                             "mtc (JACK MIDI) or artnet."),
                              QStringLiteral("KIND"));
const QCommandLineOption kArtNetAddress(QStringLiteral("artnet-address"),
                                        QStringLiteral("Address Art-Net timecode is read on, or sent to "
                                                       "(default 127.0.0.1)."),
                                        QStringLiteral("ADDRESS"), QStringLiteral("127.0.0.1"));
const QCommandLineOption kArtNetPort(QStringLiteral("artnet-port"),
                                     QStringLiteral("UDP port of Art-Net (default 6454)."), QStringLiteral("PORT"),
                                     QStringLiteral("6454"));
const QCommandLineOption kJackName(QStringLiteral("jack-name"),
                                   QStringLiteral("Name of the JACK client (default brelvana-play)."),
                                   QStringLiteral("NAME"), QStringLiteral("brelvana-play"));
const QCommandLineOption kConnect(QStringLiteral("connect"),
                                  QStringLiteral("A JACK port to connect to the timecode port (repeatable)."),
                                  QStringLiteral("PORT"));

// The loop counts whole milliseconds, so the result is a multiple of 1000 and dividing it by 1000
// gives the loop's time back exactly.
std::int64_t nowUs(EventLoop& loop) { return loop.nowMs() * 1000; }

} // namespace

TPlayTimecode::TPlayTimecode() = default;

// Members go in reverse order of declaration: the timer, the WAV player, the socket and the JACK
// client are destroyed before the input and the clock that their callbacks use. Keep that order in
// the class.
TPlayTimecode::~TPlayTimecode() = default;

void TPlayTimecode::addOptions(QCommandLineParser& parser) {
    // An option missing from this list is unknown to the parser, and configure() would read an
    // empty value for it.
    for (const auto& o : {kChase, kStart, kFps, kFreewheel, kOut, kArtNetAddress, kArtNetPort, kJackName, kConnect})
        parser.addOption(o);
}

// Fields are filled as the checks proceed, so an error leaves the earlier ones already changed.
QString TPlayTimecode::configure(const QCommandLineParser& parser, QStringList& files) {
    source_ = parser.value(kChase);
    out_ = parser.value(kOut);
    const QStringList sources = {QStringLiteral("mtc"), QStringLiteral("ltc"), QStringLiteral("artnet"),
                                 QStringLiteral("ltc-file")};
    // An empty source_ stands for "not chasing", so an explicitly empty --chase must fail here;
    // without the option the check is skipped.
    if (parser.isSet(kChase) && !sources.contains(source_))
        return QStringLiteral("--chase takes mtc, ltc, artnet or ltc-file");
    if (parser.isSet(kOut) && out_ != QLatin1String("mtc") && out_ != QLatin1String("artnet"))
        return QStringLiteral("--timecode-out takes mtc or artnet");
    if (chasing() && !out_.isEmpty()) return QStringLiteral("--chase and --timecode-out exclude each other");
    // The rate comes before the start timecode, because which frame numbers exist depends on it.
    const auto rate = tc::parseFrameRate(parser.value(kFps).toStdString());
    if (!rate) return QStringLiteral("--fps takes 24, 25, 29.97 or 30");
    rate_ = *rate;
    const auto start = tc::parseTimecode(parser.value(kStart).toStdString(), rate_);
    if (!start)
        return QStringLiteral("--start takes a timecode HH:MM:SS:FF that exists at %1 fps")
            .arg(QString::fromStdString(tc::frameRateName(rate_)));
    // At 25 fps, 00:00:01:05 becomes 1,200,000 microseconds: one second and five frames of 40 ms.
    startUs_ = tc::toMicroseconds(*start, rate_);
    bool ok = false;
    freewheelFrames_ = parser.value(kFreewheel).toInt(&ok);
    // At 25 fps this range runs from 80 ms to 10 s.
    if (!ok || freewheelFrames_ < 2 || freewheelFrames_ > 250)
        return QStringLiteral("--freewheel takes 2 to 250 frames");
    const int port = parser.value(kArtNetPort).toInt(&ok);
    // The range is checked on the int, before the cast: 65536 would otherwise wrap to 0.
    if (!ok || port < 1 || port > 65535) return QStringLiteral("--artnet-port takes a UDP port");
    artNetPort_ = static_cast<quint16>(port);
    artNetAddress_ = parser.value(kArtNetAddress);
    // QHostAddress parses literal addresses and looks up no names, so a host name is refused here.
    if (QHostAddress(artNetAddress_).isNull()) return QStringLiteral("--artnet-address takes an IP address");
    jackName_ = parser.value(kJackName);
    connectPorts_ = parser.values(kConnect);
    if (source_ == QLatin1String("ltc-file")) {
        // Two names are needed so that the show file is still in the list once the WAV file is
        // taken off: "tc.wav show" leaves "show".
        if (files.size() < 2) return QStringLiteral("--chase ltc-file takes the WAV file before the show file");
        wavFile_ = files.takeFirst();
    }
    return {};
}

void TPlayTimecode::showStarted() {
    // file_ is set only by the ltc-file branch of start(); with other sources this does nothing.
    if (file_) file_->start();
}

// While chasing, the clock's rate takes precedence over --fps, so that printed positions count
// frames as the clock does.
QString TPlayTimecode::formatUs(std::int64_t us) const {
    const tc::FrameRate rate = clock_ ? clock_->rate() : rate_;
    return QString::fromStdString(tc::formatTimecode(tc::fromMicroseconds(us, rate), rate));
}

// Callers ask for exactly one port; the name chosen below is that of the first flag set, with MIDI
// out as the remaining case.
QString TPlayTimecode::openJack(bool midiIn, bool audioIn, bool midiOut) {
    jack_ = std::make_unique<jack::JackTimecodeClient>(*loop_);
    std::string error;
    if (!jack_->open(jackName_.toStdString(), {midiIn, audioIn, midiOut}, error)) return QString::fromStdString(error);
    const char* port = midiIn ? jack::JackTimecodeClient::kMidiIn
                              : (audioIn ? jack::JackTimecodeClient::kAudioIn : jack::JackTimecodeClient::kMidiOut);
    // The first connection that fails ends the start with an error; the ports before it have been
    // connected by then.
    for (const QString& other : connectPorts_)
        if (!jack_->connect(other.toStdString(), port))
            return QStringLiteral("cannot connect %1 to %2").arg(other, QString::fromStdString(jack_->fullName(port)));
    std::fprintf(stderr, "brelvana-play: JACK port %s (jack_connect or pw-link it to the %s)\n",
                 jack_->fullName(port).c_str(), midiOut ? "devices that follow" : "timecode source");
    return {};
}

// Both loop and run are kept by address, in loop_ and in the timer's callback, so they must
// outlive this object's use of them.
QString TPlayTimecode::start(EventLoop& loop, TShowRun& run, const std::function<void(const QString&)>& say) {
    loop_ = &loop;
    if (!out_.isEmpty()) {
        // Timecode out: the show's position, sent every frame (Art-Net) or
        // handed to JACK, which places the quarter frames itself.
        if (out_ == QLatin1String("mtc")) {
            if (QString error = openJack(false, false, true); !error.isEmpty()) return error;
        } else {
            sender_ = std::make_unique<TArtNetSender>(QHostAddress(artNetAddress_), artNetPort_);
        }
        // A coarse timer may be off by 5 percent, which is 2 ms on a 40 ms frame.
        outTimer_.setTimerType(Qt::PreciseTimer);
        // Frame lengths are cut to whole milliseconds: 40 at 25 fps, 33 at 30 fps. Rounding down
        // makes ticks come slightly early, so a frame may be sent twice rather than be left out.
        // The minimum of 1 keeps the timer from firing without pause.
        outTimer_.setInterval(std::max(1, static_cast<int>(tc::frameLengthUs(rate_) / 1000)));
        QObject::connect(&outTimer_, &QTimer::timeout, [this, &run] {
            const std::int64_t now = nowUs(*loop_);
            const auto position = showTimecodeUs(run.player(), startUs_, now / 1000);
            // Only one of jack_ and sender_ exists here, so jack_ tells which output was chosen.
            if (jack_) {
                // The position travels with the clock time it was taken at, so that the client can
                // work out positions between ticks. Without a position the master is withdrawn,
                // whereas the Art-Net branch just sends nothing.
                jack_->setMaster(position ? std::optional(jack::JackTimecodeClient::Master{*position, now, rate_})
                                          : std::nullopt);
            } else if (position) {
                sender_->send(tc::fromMicroseconds(*position, rate_), rate_);
            }
        });
        outTimer_.start();
        return {};
    }
    // With neither option nothing is built, and the show runs on its own clock.
    if (!chasing()) return {};

    clock_ = std::make_unique<tc::ChaseClock>(*loop_, freewheelFrames_);
    input_ = std::make_unique<tc::TimecodeInput>(*loop_, *clock_, rate_);
    run.chase(*clock_, startUs_);
    run.OnChase = [this, say](TChaseFollower::Event e, std::int64_t positionUs) {
        // The event's value is the index, so the texts must stand in the order of the enumeration,
        // and a new event needs a text here.
        static constexpr const char* kWhat[] = {"locate to", "freewheel at", "pause at", "resume at"};
        say(QStringLiteral("%1 %2").arg(QLatin1String(kWhat[static_cast<int>(e)]), formatUs(positionUs)));
    };
    run.OnMissed = [say](int unit, int record, std::int64_t tick, std::string_view reason) {
        // The reason is a view that need not end in a null byte, hence the explicit size. It is
        // filled in last, so a percent sign in it cannot be taken for a placeholder.
        say(QStringLiteral("missed unit %1 record %2 tick %3: %4")
                .arg(unit)
                .arg(record)
                .arg(tick)
                .arg(QString::fromLatin1(reason.data(), static_cast<qsizetype>(reason.size()))));
    };

    if (source_ == QLatin1String("artnet")) {
        listener_ = std::make_unique<TArtNetListener>();
        // The callback is set before the socket opens, so the first datagram already finds it.
        listener_->OnDatagram = [this](const std::uint8_t* data, std::size_t size, std::int64_t atUs) {
            input_->artNet(data, size, atUs);
        };
        QString error;
        if (!listener_->open(QHostAddress(artNetAddress_), artNetPort_, error)) return error;
    } else if (source_ == QLatin1String("ltc-file")) {
        std::string error;
        auto audio = tc::loadWavFile(wavFile_.toStdString(), error);
        if (!audio) return QString::fromStdString(error);
        file_ = std::make_unique<tc::LtcFilePlayer>(*loop_, std::move(*audio), rate_);
        // The player delivers finished timecode samples, so they go to the clock directly and
        // input_ is not involved. Playing waits for showStarted(), or the timecode would run ahead
        // of a show not yet ready.
        file_->OnSample = [this](const tc::TimecodeSample& s) { clock_->feed(s); };
    } else {
        // configure() has refused every other source, so what is not mtc here is ltc.
        const bool midi = source_ == QLatin1String("mtc");
        // openJack() creates jack_, so the callbacks and the sample rate have to come after it.
        if (QString error = openJack(midi, !midi, false); !error.isEmpty()) return error;
        jack_->OnMidi = [this](const std::uint8_t* bytes, std::size_t size, std::int64_t atUs) {
            input_->midi(bytes, size, atUs);
        };
        const double sampleRate = jack_->sampleRate();
        jack_->OnAudio = [this, sampleRate](const float* samples, std::size_t count, std::int64_t endUs) {
            input_->audio(samples, count, sampleRate, endUs);
        };
        jack_->OnServerGone = [this] {
            std::fprintf(stderr, "brelvana-play: the JACK server went away; the show pauses with the timecode\n");
            clock_->reset();
        };
    }
    return {};
}

} // namespace brv

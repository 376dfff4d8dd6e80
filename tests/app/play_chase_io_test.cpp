// brelvana-play following timecode, as a program, on emulated units over
// pseudo-terminals: Art-Net timecode sent on loopback by a small generator,
// a WAV file of linear timecode, and linear timecode written into a real
// JACK server (the dummy driver, started and stopped here; the test is
// skipped where jackd is not installed). The timecode runs into the show,
// locates back, and stops; the player says so line by line. Playing on its
// own clock, it sends its timecode as Art-Net and as MIDI timecode through
// JACK.
#include "model/sequence.h"
#include "sim/unit_host.h"
#include "timecode/artnet_timecode.h"
#include "timecode/ltc_writer.h"
#include "timecode/mtc_reader.h"
#include "timecode/wav_audio.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace brv {
namespace {

using namespace std::chrono;
using tc::FrameRate;
using tc::Timecode;

constexpr FrameRate kRate = FrameRate::Fps25;

// A timeline of timecode: stretches of frames, each from an address.
struct Stretch {
    Timecode from;
    int frames;
};
const std::vector<Stretch> kTimeline = {
    {{0, 59, 59, 0}, 125}, // from 1 s before the start to 4 s into the show
    {{1, 0, 0, 10}, 25},   // the desk locates back to 0.4 s and runs 1 s
};

class PlayChaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        sim::HostOptions o;
        o.dir = folder.filePath(QStringLiteral("ports")).toStdString();
        o.first = 5;
        o.count = 2;
        o.unit.pace = 0;
        host = std::make_unique<sim::UnitHost>(o);
        host->start();
    }
    void TearDown() override {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    // 6 s: a fade on unit 1 at 1 s, one on unit 2 at 3 s.
    QString show() {
        TSequence s;
        s.setName("Chase");
        s.setDur(6);
        s.setSeqFileName(folder.filePath(QStringLiteral("chase.seq")).toStdString());
        for (const auto& r : {std::array<int, 3>{1, 3, 10}, std::array<int, 3>{2, 4, 30}}) {
            auto e = std::make_unique<TEffect>();
            e->setDevice(r[0]);
            e->setEffType(tEffType::FADDING);
            e->setPrevC(r[1]);
            e->setStartT(r[2]);
            e->setDur(5);
            s.addEffect(std::move(e));
        }
        s.writeFile();
        return QString::fromStdString(s.SeqFileName());
    }

    void run(const QStringList& arguments, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
        process.setProgram(QStringLiteral(BRV_PLAY_PROGRAM));
        process.setProcessEnvironment(env);
        process.setArguments(
            QStringList{"--config-dir", folder.path(), "--normal-priority", "--start", "01:00:00:00", "--fps", "25"} +
            arguments);
        process.start();
        ASSERT_TRUE(process.waitForStarted());
    }

    // SIGTERM to the program, as systemd or Ctrl-C stop it. Only to a
    // program that runs: a pid of 0 would signal this whole process group.
    void terminate() {
        ASSERT_EQ(process.state(), QProcess::Running) << seen.join('\n').toStdString() << "\n"
                                                      << process.readAllStandardError().toStdString();
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    }

    // Reads lines until one begins with `prefix`.
    void waitFor(const QString& prefix, int ms = 20000) {
        const auto until = steady_clock::now() + milliseconds(ms);
        while (seen.isEmpty() || !seen.last().startsWith(prefix)) {
            if (process.canReadLine()) {
                seen << QString::fromLocal8Bit(process.readLine()).trimmed();
                continue;
            }
            ASSERT_LT(steady_clock::now(), until) << "no line " << prefix.toStdString() << " in\n"
                                                  << seen.join('\n').toStdString() << "\n"
                                                  << process.readAllStandardError().toStdString();
            process.waitForReadyRead(100);
        }
    }

    // Stops the program and checks what the timeline made it say.
    void expectTheTimelineFollowed() {
        waitFor(QStringLiteral("pause at"), 15000);
        terminate();
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitCode(), 0) << seen.join('\n').toStdString() << "\n"
                                         << process.readAllStandardOutput().toStdString();
        QStringList events;
        for (const QString& line : seen) {
            const QStringList words = line.split(' ');
            if (line.startsWith("take")) events << words.mid(0, 5).join(' ');
            else if (line.startsWith("missed")) events << words.mid(0, 3).join(' ');
            else if (!line.startsWith("chasing") && !line.startsWith("skip")) events << words.mid(0, 2).join(' ');
        }
        EXPECT_EQ(events, (QStringList{"resume at", "take unit 1 tick 10", "take unit 2 tick 30", "locate to",
                                       "freewheel at", "pause at"}))
            << seen.join('\n').toStdString();
        // After the locate unit 1's record finds its input on main already:
        // told as skipped, not taken again.
        const auto locate =
            std::find_if(seen.begin(), seen.end(), [](const QString& l) { return l.startsWith("locate"); });
        EXPECT_NE(std::find(locate, seen.end(), "skip unit 1 tick 10 (record 1): its input is already on main"),
                  seen.end())
            << seen.join('\n').toStdString();
        EXPECT_EQ(seen.first(), "chasing timecode with \"Chase\" (6 s) on unit(s) 1, 2");
    }

    QTemporaryDir folder;
    std::unique_ptr<sim::UnitHost> host;
    QProcess process;
    QStringList seen;
};

// A UDP socket bound to a free port on loopback, and that port.
std::pair<int, int> loopbackSocket() {
    const int sock = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (sock < 0 || ::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return {-1, 0};
    socklen_t length = sizeof address;
    ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
    return {sock, ntohs(address.sin_port)};
}

TEST_F(PlayChaseTest, ArtNetTimecodeOnLoopbackRunsLocatesAndStopsTheShow) {
    // A free port on loopback for this run.
    const auto [sock, port] = loopbackSocket();
    ASSERT_GE(sock, 0);
    ::close(sock);

    run({"--chase", "artnet", "--artnet-port", QString::number(port), show()});
    waitFor(QStringLiteral("chasing"));
    // The generator: one packet a frame, on its own thread.
    std::thread generator([port] {
        const int out = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        auto next = steady_clock::now();
        for (const Stretch& r : kTimeline)
            for (int i = 0; i < r.frames; ++i) {
                const auto p =
                    tc::artNetTimecodePacket(tc::fromFrameNumber(tc::frameNumber(r.from, kRate) + i, kRate), kRate);
                ::sendto(out, p.data(), p.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
                next += microseconds(40000);
                std::this_thread::sleep_until(next);
            }
        ::close(out);
    });
    expectTheTimelineFollowed();
    generator.join();
}

TEST_F(PlayChaseTest, PlayingOnItsOwnClockItSendsItsTimecodeEveryFrame) {
    const auto [sock, port] = loopbackSocket();
    ASSERT_GE(sock, 0);
    timeval wait{0, 200000};
    ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    run({"--timecode-out", "artnet", "--artnet-port", QString::number(port), show()});
    waitFor(QStringLiteral("playing"));
    const auto began = steady_clock::now();
    // Two seconds of what arrives: each packet's timecode against the
    // show's time since it began to play.
    std::vector<std::int64_t> offsetsUs;
    while (steady_clock::now() - began < seconds(2)) {
        std::uint8_t packet[600];
        const auto got = ::recv(sock, packet, sizeof packet, 0);
        if (got <= 0) continue;
        const auto t = tc::readArtNetTimecode(packet, static_cast<std::size_t>(got));
        ASSERT_TRUE(t);
        EXPECT_EQ(t->rate, kRate);
        const std::int64_t showUs = duration_cast<microseconds>(steady_clock::now() - began).count();
        offsetsUs.push_back(tc::toMicroseconds(t->time, kRate) - tc::toMicroseconds(Timecode{1, 0, 0, 0}, kRate) -
                            showUs);
    }
    ::close(sock);
    EXPECT_GE(offsetsUs.size(), 45u) << "one a frame";
    for (const std::int64_t off : offsetsUs) {
        // The packet's frame began at most a frame before it left, and the
        // line "playing" was read a little after the show began.
        EXPECT_LE(off, 60000);
        EXPECT_GE(off, -100000);
    }
    terminate();
    ASSERT_TRUE(process.waitForFinished(10000));
}

std::vector<float> timelineAudio(double sampleRate) {
    std::vector<float> audio;
    for (const Stretch& r : kTimeline) {
        tc::LtcWriter writer(sampleRate, kRate, r.from);
        for (int i = 0; i < r.frames; ++i) writer.writeFrame(audio);
    }
    return audio;
}

TEST_F(PlayChaseTest, AWavFileOfLinearTimecodeRunsLocatesAndStopsTheShow) {
    const QString wav = folder.filePath(QStringLiteral("timeline.wav"));
    std::ofstream(wav.toStdString(), std::ios::binary) << tc::wavBytes(timelineAudio(48000), 48000);
    run({"--chase", "ltc-file", wav, show()});
    expectTheTimelineFollowed();
}

// The timeline written into a JACK output port, period by period.
struct JackGenerator {
    jack_client_t* client = nullptr;
    jack_port_t* port = nullptr;
    std::vector<float> audio;
    std::atomic<std::size_t> played{0};
    std::atomic<bool> playing{false};

    static int process(jack_nframes_t frames, void* self) {
        auto* g = static_cast<JackGenerator*>(self);
        auto* out = static_cast<float*>(jack_port_get_buffer(g->port, frames));
        for (jack_nframes_t i = 0; i < frames; ++i) {
            const std::size_t at = g->played;
            out[i] = g->playing && at < g->audio.size() ? g->audio[at] : 0.0f;
            if (g->playing && at < g->audio.size()) ++g->played;
        }
        return 0;
    }
};

// A JACK server of this test (the dummy driver), and a client of it.
struct JackServer {
    const std::string name = "brv-test-" + std::to_string(::getpid());
    QProcess process;
    jack_client_t* client = nullptr;

    // The client named `clientName`, once the server runs; null without jackd.
    jack_client_t* start(const char* clientName) {
        const QString jackd = QStandardPaths::findExecutable(QStringLiteral("jackd"));
        if (jackd.isEmpty()) return nullptr;
        // A client may take long to join on a busy machine: 5 s, not 0.5 s.
        process.start(jackd,
                      {"-n", QString::fromStdString(name), "-t", "5000", "-d", "dummy", "-r", "48000", "-p", "256"});
        if (!process.waitForStarted()) return nullptr;
        ::setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
        for (int i = 0; i < 50 && !client; ++i) {
            client = jack_client_open(clientName, JackNoStartServer, nullptr);
            if (!client) std::this_thread::sleep_for(milliseconds(100));
        }
        return client;
    }
    QProcessEnvironment environment() const {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("JACK_DEFAULT_SERVER"), QString::fromStdString(name));
        return env;
    }
    ~JackServer() {
        if (client) {
            jack_deactivate(client);
            jack_client_close(client);
        }
        process.terminate();
        process.waitForFinished(5000);
    }
};

TEST_F(PlayChaseTest, LinearTimecodeThroughARealJackServerRunsLocatesAndStopsTheShow) {
    if (QStandardPaths::findExecutable(QStringLiteral("jackd")).isEmpty()) GTEST_SKIP() << "jackd is not installed";
    JackServer jack;
    JackGenerator g;
    g.client = jack.start("ltcgen");
    ASSERT_TRUE(g.client) << "the JACK server did not start";
    g.audio = timelineAudio(jack_get_sample_rate(g.client));
    g.port = jack_port_register(g.client, "ltc_out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback(g.client, &JackGenerator::process, &g);
    ASSERT_EQ(jack_activate(g.client), 0);

    run({"--chase", "ltc", "--connect", "ltcgen:ltc_out", show()}, jack.environment());
    waitFor(QStringLiteral("chasing"));
    g.playing = true;
    expectTheTimelineFollowed();
}

// MIDI events read from a JACK input port, with the JACK time each belongs to.
struct MidiMonitor {
    jack_client_t* client = nullptr;
    jack_port_t* port = nullptr;
    std::mutex mutex;
    std::vector<std::pair<std::vector<std::uint8_t>, jack_time_t>> events;

    static int process(jack_nframes_t frames, void* self) {
        auto* m = static_cast<MidiMonitor*>(self);
        void* buffer = jack_port_get_buffer(m->port, frames);
        const jack_nframes_t start = jack_last_frame_time(m->client);
        std::lock_guard lock(m->mutex);
        for (std::uint32_t i = 0; i < jack_midi_get_event_count(buffer); ++i) {
            jack_midi_event_t e;
            if (jack_midi_event_get(&e, buffer, i) != 0) continue;
            m->events.push_back({{e.buffer, e.buffer + e.size}, jack_frames_to_time(m->client, start + e.time)});
        }
        return 0;
    }
};

TEST_F(PlayChaseTest, PlayingOnItsOwnClockItSendsMidiTimecodeThroughJack) {
    if (QStandardPaths::findExecutable(QStringLiteral("jackd")).isEmpty()) GTEST_SKIP() << "jackd is not installed";
    JackServer jack;
    MidiMonitor m;
    m.client = jack.start("mtcmon");
    ASSERT_TRUE(m.client) << "the JACK server did not start";
    m.port = jack_port_register(m.client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(m.client, &MidiMonitor::process, &m);
    ASSERT_EQ(jack_activate(m.client), 0);

    run({"--timecode-out", "mtc", "--connect", "mtcmon:in", show()}, jack.environment());
    waitFor(QStringLiteral("playing"));
    const jack_time_t began = jack_get_time();
    std::this_thread::sleep_for(seconds(2));
    // The quarter frames read back: each position against the show's time
    // at the moment its byte played.
    tc::MtcReader reader;
    std::vector<std::int64_t> offsetsUs;
    jack_time_t at = 0;
    reader.OnSample = [&](const tc::TimecodeSample& s) {
        EXPECT_EQ(s.rate, kRate);
        offsetsUs.push_back(s.positionUs - tc::toMicroseconds(Timecode{1, 0, 0, 0}, kRate) -
                            static_cast<std::int64_t>(at - began));
    };
    {
        std::lock_guard lock(m.mutex);
        for (const auto& [bytes, time] : m.events) {
            at = time;
            reader.feed(bytes.data(), bytes.size());
        }
    }
    // Four quarter frames a frame, their first whole set from the second frame.
    EXPECT_GE(offsetsUs.size(), 150u);
    for (const std::int64_t off : offsetsUs) {
        EXPECT_LE(off, 60000);
        EXPECT_GE(off, -100000);
    }
    terminate();
    ASSERT_TRUE(process.waitForFinished(10000));
}

} // namespace
} // namespace brv

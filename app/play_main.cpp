// brelvana-play: plays a sequence (.seq) or a playlist (.hpl) on the
// configured units without a display, with the desk's player engine, the
// same configuration folder and the same port map. --check runs the show
// against emulated units under virtual time instead, as a pre-flight check.
#include "app/config_folder.h"
#include "app/param_files.h"
#include "app/play_timecode.h"
#include "app/port_access.h"
#include "app/port_names.h"
#include "app/qt_event_loop.h"
#include "app/signal_close.h"
#include "app/simulated_units.h"
#include "device/line_poller.h"
#include "device/realtime.h"
#include "device/unit_link.h"
#include "model/line_file.h"
#include "sequencing/player/playlist.h"
#include "sequencing/player/show_check.h"
#include "sequencing/player/show_run.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int kMaxUnits = brv::TSequencePlayer::kMaxUnits;

void fail(const QString& text) { std::fprintf(stderr, "brelvana-play: %s\n", qPrintable(text)); }

// "1,3,5" within 1 .. count; nothing for anything else.
std::optional<std::vector<int>> unitList(const QString& text, int count) {
    std::vector<int> units;
    for (const QString& part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const int u = part.trimmed().toInt(&ok);
        if (!ok || u < 1 || u > count) return std::nullopt;
        if (std::find(units.begin(), units.end(), u) == units.end()) units.push_back(u);
    }
    return units;
}

// The show file: a playlist when it ends in ".hpl", else one sequence.
QString readShow(const QString& path, brv::TPlaylist& playlist) {
    const std::string file = path.toLocal8Bit().toStdString();
    try {
        if (path.endsWith(QStringLiteral(".hpl"), Qt::CaseInsensitive)) {
            const auto result = playlist.readFile(file);
            using Status = brv::TPlaylist::ReadResult::Status;
            if (result.status == Status::Unopenable) return path + QStringLiteral(" cannot be read");
            if (result.status == Status::NotPlaylist) return path + QStringLiteral(" Not a valid PlayList file");
            for (const std::string& bad : result.invalid)
                fail(QString::fromLocal8Bit(bad.c_str()) + QStringLiteral(" Not a valid sequence file"));
            if (!result.openError.empty()) fail(QString::fromLocal8Bit(result.openError.c_str()));
        } else if (!playlist.appendFile(file)) {
            return path + QStringLiteral(" Not a valid sequence file");
        }
    } catch (const brv::EFileError& e) {
        return QString::fromLocal8Bit(e.what());
    }
    if (playlist.empty()) return path + QStringLiteral(": nothing to play");
    return {};
}

QString unitNames(const std::vector<int>& units) {
    QStringList names;
    for (int u : units) names << QString::number(u);
    return names.join(QStringLiteral(", "));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brelvana-play"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRV_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Plays a sequence (.seq) or a playlist (.hpl) on the "
                                                    "configured Lumivex units, without a display."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption configDir(QStringLiteral("config-dir"),
                                       QStringLiteral("Folder of BRV7340r.ini and the port map ports/."),
                                       QStringLiteral("DIR"));
    const QCommandLineOption simulate(QStringLiteral("simulate"),
                                      QStringLiteral("Play on N emulated units instead of the serial ports."),
                                      QStringLiteral("N"));
    const QCommandLineOption repeat(QStringLiteral("repeat"), QStringLiteral("Play again at the end, until stopped."));
    const QCommandLineOption autoLoad(QStringLiteral("auto-load"),
                                      QStringLiteral("Play every playlist entry in turn (else the first)."));
    const QCommandLineOption units(QStringLiteral("units"),
                                   QStringLiteral("Which configured units play, e.g. 1,3,5 (default: all)."),
                                   QStringLiteral("LIST"));
    const QCommandLineOption wait(QStringLiteral("wait"),
                                  QStringLiteral("Longest wait for the units to be ready (default 20)."),
                                  QStringLiteral("SECONDS"), QStringLiteral("20"));
    const QCommandLineOption timestamps(QStringLiteral("timestamps"),
                                        QStringLiteral("Begin every line with the time on the system's monotonic "
                                                       "clock, in seconds."));
    const QCommandLineOption check(QStringLiteral("check"),
                                   QStringLiteral("Pre-flight check against emulated units; no port is opened. "
                                                  "Exit status 1 when a record would run more than 1 s late."));
    const QCommandLineOption normalPriority(QStringLiteral("normal-priority"),
                                            QStringLiteral("Do not ask for real-time scheduling and locked memory."));
    for (const auto& o : {configDir, simulate, repeat, autoLoad, units, wait, timestamps, check, normalPriority})
        parser.addOption(o);
    brv::TPlayTimecode::addOptions(parser);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The .seq or .hpl file to play."));
    parser.process(app);
    brv::TPlayTimecode timecode;
    QStringList files = parser.positionalArguments();
    if (const QString error = timecode.configure(parser, files); !error.isEmpty()) {
        fail(error);
        return 2;
    }
    if (files.size() != 1) {
        fail(QStringLiteral("give one .seq or .hpl file (see --help)"));
        return 2;
    }

    const QString folder = brv::resolveConfigFolder(parser.value(configDir));
    if (folder.isEmpty()) {
        fail(QStringLiteral("cannot make the configuration folder"));
        return 2;
    }
    brv::TParamList params;
    params.loadFromFile(QDir(folder).filePath(brv::kParamFileName));
    bool ok = false;
    int unitCount = params.value(QStringLiteral("LVX_NBR")).toInt(&ok);
    if (!ok || unitCount < 1 || unitCount > kMaxUnits) unitCount = kMaxUnits;
    std::vector<int> plays;
    if (parser.isSet(units)) {
        const auto listed = unitList(parser.value(units), unitCount);
        if (!listed) {
            fail(QStringLiteral("--units takes unit numbers from 1 to %1, e.g. 1,3,5").arg(unitCount));
            return 2;
        }
        plays = *listed;
    }
    const int waitSeconds = parser.value(wait).toInt(&ok);
    if (!ok || waitSeconds < 0) {
        fail(QStringLiteral("--wait takes a number of seconds"));
        return 2;
    }

    brv::TPlaylist playlist;
    if (const QString error = readShow(files.first(), playlist); !error.isEmpty()) {
        fail(error);
        return 2;
    }

    if (parser.isSet(check)) {
        // Every configured unit is emulated; empty plays means all.
        brv::TShowCheckOptions options;
        options.unitCount = unitCount;
        options.plays = plays;
        options.autoLoad = parser.isSet(autoLoad);
        return brv::runShowCheck(playlist, options, std::cout);
    }

    brv::TSimulatedUnits simulation;
    std::string portsFolder = QDir(folder).filePath(QStringLiteral("ports")).toStdString();
    if (parser.isSet(simulate)) {
        const int count = parser.value(simulate).toInt(&ok);
        if (!ok || count < 1 || count > kMaxUnits) {
            fail(QStringLiteral("--simulate takes a number of units from 1 to %1").arg(kMaxUnits));
            return 2;
        }
        if (const QString error = simulation.start(folder, count); !error.isEmpty()) {
            fail(error);
            return 2;
        }
        portsFolder = simulation.portsFolder;
    }

    if (!parser.isSet(normalPriority)) {
        // The player runs on this thread, the ports on the line thread: both
        // ask for real-time scheduling, so that busy neighbours on the
        // machine cannot push a take late, and the memory is locked.
        brv::LinePoller::setRealtimePriority(brv::kRealtimePriority, false);
        const std::string refusal = brv::requestRealtimeThread(brv::kRealtimePriority);
        brv::tellRealtime("player and line threads", brv::kRealtimePriority, refusal, brv::lockMemory());
    }

    brv::QtEventLoop loop(&app);
    brv::TPortAccess ports = brv::comPortAccess(loop, brv::PortResolver(portsFolder));
    const QStringList portList =
        brv::enumeratePorts(brv::firstPortFrom(params, ports.family), ports.family, ports.tryOpen);
    // By default every configured unit bound to a port plays.
    if (plays.empty())
        for (int u = 1; u <= std::min<int>(unitCount, portList.size()); ++u) plays.push_back(u);
    std::array<std::unique_ptr<brv::Tlvx7340r>, kMaxUnits + 1> links;
    for (int u : plays) {
        links[u] = std::make_unique<brv::Tlvx7340r>(loop, ports.makePort());
        links[u]->setTag(u);
        if (portList.size() >= u) links[u]->setPortName(portList[u - 1].toLatin1().toStdString());
    }

    brv::TShowRun::Options options;
    options.repeat = parser.isSet(repeat);
    options.autoLoad = parser.isSet(autoLoad);
    options.waitMs = waitSeconds * 1000;
    brv::TShowRun run(loop, playlist,
                      brv::TPlayerUnits{unitCount, [&links](int u) { return links[u].get(); },
                                        [&links](int u) { return links[u] && links[u]->Ready(); }},
                      plays, options);

    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    // Lines of the show on stdout, stamped on request.
    const bool stamped = parser.isSet(timestamps);
    const auto say = [stamped](const QString& text) {
        if (stamped) {
            using namespace std::chrono;
            std::printf("[%.6f] ", duration<double>(steady_clock::now().time_since_epoch()).count());
        }
        std::printf("%s\n", qPrintable(text));
        std::fflush(stdout);
    };
    QTimer progress;
    QObject::connect(&progress, &QTimer::timeout, [&] {
        const brv::TSequencePlayer& p = run.player();
        if (!p.sequence()) return;
        std::fprintf(stderr, "\r  %s  %6.1f s / %d s  %d takes ", p.sequence()->Name().c_str(),
                     static_cast<double>(p.playTime()) / 10.0, p.sequence()->Dur(), run.stats().takes);
    });
    run.OnNotReady = [](const std::vector<int>& missing) {
        fail(QStringLiteral("warning: unit(s) %1 not ready; the show starts without them").arg(unitNames(missing)));
    };
    run.OnStarted = [&] {
        const brv::TSequence& s = *run.player().sequence();
        say(QStringLiteral("%1 \"%2\" (%3 s) on unit(s) %4")
                .arg(timecode.chasing() ? QStringLiteral("chasing timecode with") : QStringLiteral("playing"))
                .arg(QString::fromLocal8Bit(s.Name().c_str()))
                .arg(s.Dur())
                .arg(unitNames(plays)));
        timecode.showStarted();
        if (terminal) progress.start(250);
    };
    run.OnTake = [&](int unit, int, std::int64_t tick, std::int64_t lateMs) {
        if (terminal) std::fputs("\r\033[K", stderr);
        say(QStringLiteral("take unit %1 tick %2 late %3 ms").arg(unit).arg(tick).arg(lateMs));
    };
    run.OnFinished = [&] {
        progress.stop();
        if (terminal) std::fputs("\r\033[K", stderr);
        const brv::TShowRun::Stats& s = run.stats();
        const double ran = s.startedAt >= 0 ? static_cast<double>(s.endedAt - s.startedAt) / 1000.0 : 0.0;
        say(QStringLiteral("%1 takes in %2 s; clock held back %3 times for %4 s; latest take %5 ms late")
                .arg(s.takes)
                .arg(ran, 0, 'f', 3)
                .arg(s.holds)
                .arg(static_cast<double>(s.heldMs) / 1000.0, 0, 'f', 1)
                .arg(s.latestTakeMs));
        QCoreApplication::quit();
    };
    if (const QString error = timecode.start(loop, run, say); !error.isEmpty()) {
        fail(error);
        return 2;
    }
    // SIGINT and SIGTERM stop as the Stop button does, after the takes in flight.
    brv::TSignalClose stopOnSignal([&run] { run.stop(); });
    run.start();
    app.exec();
    return 0;
}

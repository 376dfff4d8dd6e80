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
#include "app/service_notify.h"
#include "app/signal_close.h"
#include "app/simulated_units.h"
#include "device/line_poller.h"
#include "device/program_version.h"
#include "device/realtime.h"
#include "device/unit_link.h"
#include "model/line_file.h"
#include "sequencing/player/playlist.h"
#include "sequencing/player/show_check.h"
#include "sequencing/player/show_run.h"
#include "sequencing/player/unplayable_records.h"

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

// Messages of the files and ports put a CR between what and why ("cannot
// open PATH" CR "reason"); on a terminal the reason would overwrite the
// path, so every line says "PATH: reason".
QString oneLine(QString text) {
    if (text.startsWith(QStringLiteral("cannot open ")) && text.contains(u'\r')) text.remove(0, 12);
    return text.replace(QStringLiteral("\r"), QStringLiteral(": "));
}

void fail(const QString& text) { std::fprintf(stderr, "brelvana-play: %s\n", qPrintable(oneLine(text))); }

// Exit statuses.
constexpr int kPlayed = 0;
constexpr int kCheckFailed = 1;
constexpr int kBadArguments = 2;
constexpr int kFault = 3;

QString holdReason(int state) {
    switch (state) {
    case brv::TSequencePlayer::Idle: return QStringLiteral("its record is not prepared yet");
    case brv::TSequencePlayer::PreviewSent: return QStringLiteral("its new preview input is not acknowledged yet");
    case brv::TSequencePlayer::Settling: return QStringLiteral("its preview input is settling, it cannot take yet");
    default: return QStringLiteral("it is not ready");
    }
}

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
    for (int n = 1; n <= playlist.count(); ++n)
        if (const brv::TSequence* s = playlist.entry(n); s->recordsWithoutUnit() > 0)
            fail(QStringLiteral("warning: %1: %2 record(s) name no unit and were left out")
                     .arg(QString::fromLocal8Bit(s->SeqFileName().c_str()))
                     .arg(s->recordsWithoutUnit()));
    return {};
}

QString unitNames(const std::vector<int>& units) {
    QStringList names;
    for (int u : units) names << QString::number(u);
    return names.join(QStringLiteral(", "));
}

} // namespace

int main(int argc, char** argv) {
    // --help names the program, not the path it was started by.
    char programName[] = "brelvana-play";
    argv[0] = programName;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brelvana-play"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(brv::programVersion()));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Plays a sequence (.seq) or a playlist (.hpl) on the "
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
    const QCommandLineOption allowMissing(QStringLiteral("allow-missing"),
                                          QStringLiteral("Exit 0 even when a unit that plays was missing at the start "
                                                         "or was lost during the show."));
    const QCommandLineOption normalPriority(QStringLiteral("normal-priority"),
                                            QStringLiteral("Do not ask for real-time scheduling and locked memory."));
    for (const auto& o :
         {configDir, simulate, repeat, autoLoad, units, wait, timestamps, check, allowMissing, normalPriority})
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
        return kBadArguments;
    }

    const QString folder = brv::resolveConfigFolder(parser.value(configDir));
    if (folder.isEmpty()) {
        fail(QStringLiteral("cannot make the configuration folder"));
        return kBadArguments;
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
            return kBadArguments;
        }
        plays = *listed;
    }
    const int waitSeconds = parser.value(wait).toInt(&ok);
    if (!ok || waitSeconds < 0) {
        fail(QStringLiteral("--wait takes a number of seconds"));
        return kBadArguments;
    }

    brv::TPlaylist playlist;
    if (const QString error = readShow(files.first(), playlist); !error.isEmpty()) {
        fail(error);
        return kBadArguments;
    }

    if (parser.isSet(check)) {
        // Every configured unit is emulated; empty plays means all.
        brv::TShowCheckOptions options;
        options.unitCount = unitCount;
        options.plays = plays;
        options.autoLoad = parser.isSet(autoLoad);
        return brv::runShowCheck(playlist, options, std::cout) == 0 ? kPlayed : kCheckFailed;
    }

    brv::TSimulatedUnits simulation;
    std::string portsFolder = QDir(folder).filePath(QStringLiteral("ports")).toStdString();
    if (parser.isSet(simulate)) {
        const int count = parser.value(simulate).toInt(&ok);
        if (!ok || count < 1 || count > kMaxUnits) {
            fail(QStringLiteral("--simulate takes a number of units from 1 to %1").arg(kMaxUnits));
            return kBadArguments;
        }
        if (const QString error = simulation.start(folder, count); !error.isEmpty()) {
            fail(error);
            return kBadArguments;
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
    const brv::TPortResolver resolver(portsFolder);
    brv::TPortAccess ports = brv::comPortAccess(loop, resolver);
    const QStringList portList =
        brv::enumeratePorts(brv::firstPortFrom(params, ports.family), ports.family, ports.present);
    // By default every configured unit plays whose port is listed, even one
    // whose adapter is not plugged in yet: it is waited for, told missing,
    // and rejoins the show when its port opens.
    if (plays.empty())
        for (int u = 1; u <= std::min(unitCount, static_cast<int>(portList.size())); ++u)
            if (resolver.listed(portList[u - 1].toStdString())) plays.push_back(u);
    std::array<std::unique_ptr<brv::Tlvx7340r>, kMaxUnits + 1> links;
    for (int u : plays) {
        links[u] = std::make_unique<brv::Tlvx7340r>(loop, ports.makePort());
        links[u]->setTag(u);
        // Why a port does not open, once per change, for the service's log.
        links[u]->OnPortProblem = [](brv::Tlvx7340r* link, int unit) {
            if (!link->PortName().empty())
                fail(QString::fromStdString(brv::problemLine(unit, link->PortName(), link->portProblem())));
        };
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
        if (terminal) std::fputs("\r\033[K", stderr);
        const brv::TSequence& s = *run.player().sequence();
        const QString playing =
            QStringLiteral("%1 \"%2\" (%3 s) on unit(s) %4")
                .arg(timecode.chasing() ? QStringLiteral("chasing timecode with") : QStringLiteral("playing"))
                .arg(QString::fromLocal8Bit(s.Name().c_str()))
                .arg(s.Dur())
                .arg(unitNames(plays));
        say(playing);
        timecode.showStarted();
        // A service of Type=notify is ready once the show runs: every unit
        // is Ready, or the wait for them is over.
        brv::notifyService("READY=1\nSTATUS=" + playing.toStdString());
        if (terminal) progress.start(250);
    };
    // Every line of the show clears the progress line first.
    const auto tell = [&](const QString& text) {
        if (terminal) std::fputs("\r\033[K", stderr);
        say(text);
    };
    const auto startOf = [&run](int record) {
        const brv::TSequence* s = run.player().sequence();
        const brv::TEffect* e = s ? s->effect(record) : nullptr;
        return e ? std::int64_t{e->StartT()} : std::int64_t{-1};
    };
    run.OnTake = [&](int unit, int, std::int64_t tick, std::int64_t lateMs) {
        tell(QStringLiteral("take unit %1 tick %2 late %3 ms").arg(unit).arg(tick).arg(lateMs));
    };
    run.OnHoldEnded = [&](int unit, int record, std::int64_t tick, int state, std::int64_t heldMs) {
        tell(QStringLiteral("hold unit %1 tick %2 (record %3) for %4 s: %5")
                 .arg(unit)
                 .arg(tick)
                 .arg(record)
                 .arg(static_cast<double>(heldMs) / 1000.0, 0, 'f', 1)
                 .arg(holdReason(state)));
    };
    run.OnSkip = [&](int unit, int record, std::int64_t, brv::TSequencePlayer::Skip why) {
        const std::string_view text = brv::TSequencePlayer::skipText(why);
        tell(QStringLiteral("skip unit %1 tick %2 (record %3): %4")
                 .arg(unit)
                 .arg(startOf(record))
                 .arg(record)
                 .arg(QString::fromLatin1(text.data(), static_cast<int>(text.size()))));
    };
    run.OnRelease = [&](int unit, int record, std::int64_t tick) {
        tell(QStringLiteral("release unit %1 tick %2 (record %3)").arg(unit).arg(tick).arg(record));
    };
    run.OnEndAssumed = [&](int unit, int record) {
        tell(QStringLiteral("end assumed unit %1 (record %2): no end report 2 s after its effect")
                 .arg(unit)
                 .arg(record));
    };
    run.OnLost = [&](int unit) {
        tell(QStringLiteral("lost unit %1: its records are skipped until it is back").arg(unit));
    };
    run.OnBack = [&](int unit) {
        tell(QStringLiteral("back unit %1: rejoins at its next record 1 s or more ahead").arg(unit));
    };
    run.OnUnplayable = [&] {
        const brv::TSequencePlayer& p = run.player();
        for (const QString& line : QString::fromLocal8Bit(describeUnplayable(*p.sequence(), p.refusedRecords()).c_str())
                                       .split(u'\n', Qt::SkipEmptyParts))
            tell(QStringLiteral("refused ") + line);
    };
    int status = kPlayed;
    run.OnFinished = [&] {
        progress.stop();
        if (terminal) std::fputs("\r\033[K", stderr);
        const brv::TShowRun::Stats& s = run.stats();
        QStringList faults;
        const bool missing = !s.missingAtStart.empty() || !s.lostUnits.empty() || s.skippedAway > 0;
        if (!s.missingAtStart.empty())
            faults << QStringLiteral("unit(s) %1 missing at the start").arg(unitNames(s.missingAtStart));
        if (!s.lostUnits.empty())
            faults << QStringLiteral("unit(s) %1 lost during the show").arg(unitNames(s.lostUnits));
        if (s.skippedAway > 0) faults << QStringLiteral("%1 record(s) skipped for a unit away").arg(s.skippedAway);
        if (s.skippedFault > 0)
            faults << QStringLiteral("%1 record(s) skipped for a unit not ready or still busy").arg(s.skippedFault);
        if (s.refused > 0) faults << QStringLiteral("%1 record(s) refused").arg(s.refused);
        if (s.skippedFault > 0 || s.refused > 0 || (missing && !parser.isSet(allowMissing))) status = kFault;
        if (!faults.isEmpty())
            say(QStringLiteral("not played as planned: ") + faults.join(QStringLiteral("; ")) +
                (status == kFault ? QString() : QStringLiteral(" (allowed)")));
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
        return kBadArguments;
    }
    // SIGINT, SIGTERM and SIGHUP stop as the Stop button does: no new take,
    // the takes in flight end first. The wait is bounded by the longest of
    // them plus a second; a second signal ends the program at once.
    QTimer stopBound;
    stopBound.setSingleShot(true);
    QObject::connect(&stopBound, &QTimer::timeout, [&] {
        if (run.finished()) return;
        tell(QStringLiteral("stopping: a take is still running past its end; leaving it"));
        status = kFault;
        QCoreApplication::quit();
    });
    brv::TSignalClose stopOnSignal(
        [&] {
            if (run.finished() || stopBound.isActive()) return;
            const std::int64_t left = run.player().takingLeftMs();
            if (left > 0)
                tell(QStringLiteral("stopping: waiting %1 s for the takes in flight")
                         .arg(static_cast<double>(left) / 1000.0, 0, 'f', 1));
            stopBound.start(static_cast<int>(std::min<std::int64_t>(left + 1000, 3'600'000)));
            run.stop();
        },
        brv::TSignalClose::Options{0, true});
    run.start();
    app.exec();
    return status;
}

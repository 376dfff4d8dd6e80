// Brelvana: show control of up to sixteen Lumivex units over serial lines.
#include "app/config_folder.h"
#include "app/config_lock.h"
#include "app/main_window.h"
#include "app/message_strip.h"
#include "app/paint_cache.h"
#include "app/port_access.h"
#include "app/port_names.h"
#include "app/qt_event_loop.h"
#include "app/remote/show_controls.h"
#include "app/signal_close.h"
#include "app/simulated_units.h"
#include "app/stale_temp_files.h"
#include "app/window_raiser.h"
#include "device/ledger_file.h"
#include "device/line_poller.h"
#include "device/program_version.h"
#include "device/realtime.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>

namespace {

constexpr int kMaxSimulated = 256;

void fail(const QString& text) { std::fprintf(stderr, "brelvana: %s\n", qPrintable(text)); }

// The first line of a run in the ledger file: when the run began, since
// the lines count their milliseconds from then.
std::string ledgerHeader() {
    const std::time_t now = std::time(nullptr);
    char when[64];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", std::gmtime(&now));
    return std::string("# Brelvana ") + brv::programVersion() + " command ledger, run started " + when +
           "; times in ms since then";
}

// The ledger file's trouble is told once when it begins and once when it
// ends; the lines in between are counted in the file. Returns what was
// told (empty when nothing was).
QString reportLedger(const brv::LedgerFile& file, brv::LedgerWrite outcome) {
    const QString path = QFile::decodeName(QByteArray::fromStdString(file.path()));
    QString text;
    if (outcome == brv::LedgerWrite::Failed)
        text = QStringLiteral("cannot write the ledger %1 (%2); the lines lost are counted until it can")
                   .arg(path, QString::fromLocal8Bit(file.reason().c_str()));
    else if (outcome == brv::LedgerWrite::Resumed)
        text =
            QStringLiteral("the ledger %1 is written again; %2 lines were lost").arg(path).arg(file.lostAtLastResume());
    if (!text.isEmpty()) fail(text);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    const std::time_t startedAt = std::time(nullptr);
    // The options are read before the toolkit starts, so that --help and
    // --version work without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Show control of Lumivex units over serial lines."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    QCommandLineOption configDir(QStringLiteral("config-dir"),
                                 QStringLiteral("Folder of BRV7340r.ini, input.ini and the port map ports/ "
                                                "(default $XDG_CONFIG_HOME/brelvana, else ~/.config/brelvana)."),
                                 QStringLiteral("DIR"));
    QCommandLineOption simulate(
        QStringLiteral("simulate"),
        QStringLiteral("Run N emulated units on the first N ports from the configured first port; "
                       "no real serial port is opened."),
        QStringLiteral("N"));
    QCommandLineOption simulateOptions(
        QStringLiteral("simulate-options"),
        QStringLiteral("Option bits of the emulated units: 1 soft-edge option, 2 Holding POP (default 2)."),
        QStringLiteral("BITS"));
    QCommandLineOption ledger(
        QStringLiteral("ledger"),
        QStringLiteral("Append every line sent to and received from the units to FILE as it happens "
                       "(FILE.1 holds the previous 8 MiB)."),
        QStringLiteral("FILE"));
    QCommandLineOption remoteListen(
        QStringLiteral("remote-listen"),
        QStringLiteral("Address and port of the remote interfaces: HTTP and WebSocket on PORT, OSC on PORT+1 "
                       "(default 127.0.0.1:7340). Beyond loopback, HTTP needs the token and OSC the listed "
                       "senders."),
        QStringLiteral("ADDR:PORT"));
    QCommandLineOption noRemote(QStringLiteral("no-remote"), QStringLiteral("Open no remote interface."));
    parser.addOption(configDir);
    parser.addOption(simulate);
    parser.addOption(simulateOptions);
    parser.addOption(remoteListen);
    parser.addOption(noRemote);
    parser.addOption(ledger);
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("A playlist (.hpl) or a sequence (.seq) to open."),
                                 QStringLiteral("[FILE]"));
    if (!parser.parse(arguments)) {
        fail(parser.errorText());
        return 1;
    }
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        text.replace(QStringLiteral("<executable_name>"), QStringLiteral("brelvana"));
        std::fputs(qPrintable(text), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("Brelvana %s\n", brv::programVersion());
        return 0;
    }
    int simulated = 0;
    if (parser.isSet(simulate)) {
        bool ok = false;
        simulated = parser.value(simulate).toInt(&ok);
        if (!ok || simulated < 1 || simulated > kMaxSimulated) {
            fail(QStringLiteral("--simulate takes a number of units from 1 to %1").arg(kMaxSimulated));
            return 1;
        }
    }
    std::uint32_t simulatedOptions = brv::sim::UnitOptions{}.options;
    if (parser.isSet(simulateOptions)) {
        bool ok = false;
        simulatedOptions = parser.value(simulateOptions).toUInt(&ok);
        if (!ok || simulated == 0) {
            fail(QStringLiteral("--simulate-options takes option bits, with --simulate"));
            return 1;
        }
    }
    brv::RemoteListen listen;
    if (parser.isSet(remoteListen)) {
        const auto parsed = brv::parseRemoteListen(parser.value(remoteListen));
        if (!parsed) {
            fail(QStringLiteral("--remote-listen takes ADDR:PORT, e.g. 127.0.0.1:7340"));
            return 1;
        }
        listen = *parsed;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1 || (files.size() == 1 && !brv::Tmainfich::isShowFile(files.first()))) {
        fail(QStringLiteral("unexpected argument %1 (one .seq or .hpl file may be opened)").arg(files.last()));
        return 1;
    }

    QStringList startupProblems;
    std::unique_ptr<brv::LedgerFile> ledgerFile;
    if (parser.isSet(ledger)) {
        try {
            ledgerFile = std::make_unique<brv::LedgerFile>(QFile::encodeName(parser.value(ledger)).toStdString(),
                                                           ledgerHeader());
        } catch (const std::system_error& e) {
            fail(QStringLiteral("cannot write the ledger: %1").arg(QString::fromLocal8Bit(e.what())));
            return 1;
        }
        // A ledger that cannot be written from the start is shown in the
        // window too, with the other start-up problems.
        if (const QString told = reportLedger(*ledgerFile, ledgerFile->begin()); !told.isEmpty())
            startupProblems << told;
    }

    // The ports' line thread asks for real-time scheduling where the system
    // allows it (and says once what it got); the window thread stays normal.
    brv::LinePoller::setRealtimePriority(brv::kRealtimePriority, true);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brelvana"));
    QApplication::setApplicationDisplayName(QStringLiteral("Brelvana"));
    QApplication::setApplicationVersion(QString::fromLatin1(brv::programVersion()));
    // The desktop matches the window to the installed brelvana.desktop and
    // its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("brelvana"));
    brv::boundPaintCache();

    const QString folder = brv::resolveConfigFolder(parser.value(configDir));
    if (folder.isEmpty()) {
        fail(QStringLiteral("cannot make the configuration folder"));
        return 1;
    }

    // SIGINT, SIGTERM and SIGHUP close the window as "&Exit" does, without questions
    // (an unsaved sequence stays in its recovery copy), whatever box is
    // open: the boxes close and no new one waits for an answer. The handler
    // is in place before anything can show a box; a signal that comes
    // during the start is handled by the loop of the box or waits in the
    // pipe for the event loop.
    brv::QtDialogs dialogs;
    brv::Tmainfich* mainWindow = nullptr;
    bool terminating = false;
    brv::TSignalClose closeOnSignal([&] {
        terminating = true;
        dialogs.endAll();
        if (mainWindow) mainWindow->closeWithoutQuestions();
        QCoreApplication::quit();
    });

    // One running program per folder: a second one would bind no port and
    // write the same files at exit.
    // It leaves at once, without a box (a launcher clicked twice must not
    // leave a process behind), after asking the running one to show its
    // window.
    const brv::TConfigLock lock(folder);
    if (lock.inUse()) {
        fail(lock.inUseMessage());
        if (brv::TWindowRaiser::askToRaise(folder)) fail(QStringLiteral("its window is brought to the front"));
        return 2;
    }
    if (lock.held()) brv::removeStaleTempFiles(folder, startedAt);

    // Emulated units live in a private folder of their own; port names are
    // resolved through it, so that no real port is touched.
    brv::TSimulatedUnits simulation;
    std::string portsFolder = QDir(folder).filePath(QStringLiteral("ports")).toStdString();
    if (simulated > 0) {
        if (const QString error = simulation.start(folder, simulated, simulatedOptions); !error.isEmpty()) {
            fail(error);
            return 1;
        }
        portsFolder = simulation.portsFolder;
    }

    // What goes wrong while the program starts is told on standard error
    // and in the window's message strip, never in a box that would keep the
    // window and the remote servers from coming up.
    dialogs.holdMessages(true);
    brv::QtEventLoop loop(&app);
    brv::Tmainfich window(loop, dialogs, folder, brv::comPortAccess(loop, brv::TPortResolver(portsFolder)));
    mainWindow = &window;
    if (terminating) {
        // The signal came while the window was being made (a box at start).
        window.closeWithoutQuestions();
        return 0;
    }
    // No line goes out before the event loop runs; what the window noted
    // while it was made (a port that did not open) is written first.
    if (ledgerFile) {
        auto record = [&ledgerFile](const brv::LedgerLine& line) {
            reportLedger(*ledgerFile, ledgerFile->write(brv::CommandLedger::format(line)));
        };
        for (const brv::LedgerLine& line : window.commandLedger().lines()) record(line);
        window.commandLedger().addListener(record);
    }
    dialogs.setParent(&window);
    brv::ShowControls show(loop, window, dialogs, folder, listen);
    if (!parser.isSet(noRemote)) {
        const QString problem = show.remote().start();
        if (!problem.isEmpty()) fail(QStringLiteral("remote control: ") + problem);
        // Only the servers that listen are told: a port that was taken is not "port 0".
        QStringList listening;
        if (const quint16 port = show.remote().httpPort()) listening << QStringLiteral("HTTP on port %1").arg(port);
        if (const quint16 port = show.remote().oscPort()) listening << QStringLiteral("OSC on port %1").arg(port);
        if (!listening.isEmpty()) fail(QStringLiteral("remote control: ") + listening.join(QStringLiteral(", ")));
    }
    window.showPlaced();
    auto* strip = new brv::TMessageStrip(&window);
    window.addToolBar(Qt::TopToolBarArea, strip);
    strip->showMessages(startupProblems + dialogs.takeHeldMessages());
    dialogs.holdMessages(false);
    const brv::TWindowRaiser raiser(folder, [&window] {
        window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window.show();
        window.raise();
        window.activateWindow();
        fail(QStringLiteral("a second start on this folder: the window is brought to the front"));
    });
    if (!files.isEmpty()) window.openShowFile(files.first());
    app.exec();
    return 0;
}

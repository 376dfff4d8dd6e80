// The built program with its port map naming network serial servers: the
// emulated units served over TCP, raw and as Telnet, reach the program, and
// the ledger file it appends to survives a kill -9 line for line.
#include "tests/gui_support/program_process.h"

#include "sim/unit_host.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

namespace {

using brv::test::programPath;
using brv::test::waitFor;

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(NetworkPorts, ProgramDrivesUnitsBehindNetworkServersAndItsLedgerSurvivesAKill) {
    if (!QFileInfo(programPath()).isExecutable())
        GTEST_SKIP() << "the program is not built: " << programPath().toStdString();
    for (const auto serve : {brv::sim::Serve::Tcp, brv::sim::Serve::Rfc2217}) {
        const char* mode = serve == brv::sim::Serve::Tcp ? "raw" : "rfc2217";
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        brv::sim::HostOptions o;
        o.dir = dir.filePath("ports").toStdString();
        o.serve = serve;
        o.first = 5; // the default first port
        o.count = 2;
        o.unit.pace = 96000;
        brv::sim::UnitHost host(o);
        host.start();
        ASSERT_TRUE(readAll(dir.filePath("ports/com5"))
                        .startsWith(serve == brv::sim::Serve::Tcp ? "tcp://127.0.0.1:" : "rfc2217://127.0.0.1:"));

        const QString ledger = dir.filePath("ledger.txt");
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(env);
        program.start(programPath(), {"--config-dir", dir.path(), "--ledger", ledger});
        ASSERT_TRUE(program.waitForStarted(5000)) << mode;
        // The end of each unit's register dump, through the map and the network.
        const bool dumped = waitFor(
            [&] {
                const QByteArray text = readAll(ledger);
                return text.contains("unit  1  <-  #0\n") && text.contains("unit  2  <-  #0\n");
            },
            10000);
        ::kill(static_cast<pid_t>(program.processId()), SIGKILL);
        ASSERT_TRUE(program.waitForFinished(5000));
        ASSERT_TRUE(dumped) << mode << ": the units' dumps never reached the ledger";

        const QByteArray text = readAll(ledger);
        ASSERT_TRUE(text.endsWith('\n')) << mode << ": the last line was cut";
        const QList<QByteArray> lines = text.trimmed().split('\n');
        EXPECT_TRUE(lines.first().startsWith("# Brelvana ")) << lines.first().constData();
        // Lines of units 1 and 2; the other units' ports (absent) are notes.
        const QRegularExpression form(R"(^ +\d+ ms  unit ( [12]  (->|<-)|[ \d]\d  --)  \S.*$)");
        for (qsizetype i = 1; i < lines.size(); ++i)
            EXPECT_TRUE(form.match(QString::fromLatin1(lines[i])).hasMatch()) << mode << ": " << lines[i].constData();
        if (serve == brv::sim::Serve::Rfc2217) {
            EXPECT_EQ(host.clientLine(0).baud, 9600u);
        }
    }
}

} // namespace

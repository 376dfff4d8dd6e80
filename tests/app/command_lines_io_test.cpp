// The three programs' command lines as a user meets them: --help names the
// program however it was started, --version says the version, a file that
// is no show is refused, and a remote port that is taken is said once.
#include "tests/gui_support/program_process.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using brv::test::programPath;

QString built(const QString& relative) { return QCoreApplication::applicationDirPath() + "/../" + relative; }

struct Outcome {
    int code = -1;
    QString out, err;
};

Outcome run(const QString& program, const QStringList& arguments, int timeoutMs = 10000) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    Outcome r;
    if (!p.waitForStarted(5000)) return r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

TEST(CommandLines, HelpNamesTheProgramAndVersionSaysTheVersion) {
    struct Case {
        QString path;
        QString name;
        QString version; // first line of --version
    };
    const Case cases[] = {
        {programPath(), "brelvana", "Brelvana " BRV_VERSION},
        {built("app/brelvana-play"), "brelvana-play", "brelvana-play " BRV_VERSION},
        {built("sim/lumivex-sim"), "lumivex-sim", "lumivex-sim " BRV_VERSION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        if (!QFileInfo(c.path).isExecutable()) GTEST_SKIP() << "not built: " << c.path.toStdString();
        const QString absolute = QFileInfo(c.path).absoluteFilePath();
        const Outcome help = run(absolute, {"--help"});
        EXPECT_EQ(help.code, 0);
        EXPECT_TRUE(help.out.startsWith("Usage: " + c.name + " ")) << help.out.left(80).toStdString();
        EXPECT_FALSE(help.out.contains(absolute)) << "the path it was started by";
        const Outcome version = run(absolute, {"--version"});
        EXPECT_EQ(version.code, 0);
        EXPECT_EQ(version.out.section('\n', 0, 0), c.version);
    }
}

TEST(CommandLines, TheWindowTakesOneShowFileAndRefusesOtherFiles) {
    if (!QFileInfo(programPath()).isExecutable()) GTEST_SKIP() << "the program is not built";
    for (const QStringList& arguments : {QStringList{"notes.txt"}, QStringList{"a.hpl", "b.hpl"}}) {
        const Outcome r = run(programPath(), arguments);
        EXPECT_EQ(r.code, 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("one .seq or .hpl file may be opened")) << r.err.toStdString();
    }
}

TEST(CommandLines, ARemotePortThatIsTakenIsSaidOnceAndTheOtherServerStillTold) {
    if (!QFileInfo(programPath()).isExecutable()) GTEST_SKIP() << "the program is not built";
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(programPath(), {"--config-dir", folder.path(), "--simulate", "1", "--remote-listen",
                            QStringLiteral("127.0.0.1:%1").arg(taken.serverPort())});
    ASSERT_TRUE(p.waitForStarted(5000));
    QString err;
    const bool told = brv::test::waitFor(
        [&] {
            p.waitForReadyRead(20);
            err += QString::fromLocal8Bit(p.readAllStandardError());
            return err.contains("OSC on port");
        },
        10000);
    p.terminate();
    p.waitForFinished(5000);
    err += QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_TRUE(told) << err.toStdString();
    EXPECT_EQ(err.count(QStringLiteral("HTTP on port %1").arg(taken.serverPort())), 1) << err.toStdString();
    EXPECT_FALSE(err.contains("HTTP on port 0")) << err.toStdString();
}

} // namespace

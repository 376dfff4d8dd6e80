// The built program under a termination signal: it closes as "&Exit" does,
// writes its files and exits 0.
#include "tests/gui_support/program_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

namespace {

using brv::test::programPath;
using brv::test::waitFor;

TEST(Shutdown, ATerminationSignalWritesTheFilesAndExitsZero) {
    if (!QFileInfo(programPath()).isExecutable())
        GTEST_SKIP() << "the program is not built: " << programPath().toStdString();
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(env);
        program.start(programPath(), {"--config-dir", dir.path(), "--simulate", "1"});
        ASSERT_TRUE(program.waitForStarted(5000));
        ASSERT_TRUE(waitFor([&] { return QFile::exists(dir.filePath("BRV7340r.ini")); }, 10000))
            << "the program never wrote its parameter file";
        EXPECT_FALSE(QFile::exists(dir.filePath("input.ini")));
        ::kill(static_cast<pid_t>(program.processId()), signal);
        ASSERT_TRUE(program.waitForFinished(10000)) << "signal " << signal;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "signal " << signal;
        EXPECT_EQ(program.exitCode(), 0) << "signal " << signal;
        QFile labels(dir.filePath("input.ini"));
        ASSERT_TRUE(labels.open(QIODevice::ReadOnly)) << "signal " << signal;
        const QByteArray bytes = labels.readAll();
        EXPECT_TRUE(bytes.startsWith("193=Black\r\n")) << bytes.left(40).constData();
        EXPECT_EQ(bytes.count("\r\n"), 22);
        EXPECT_FALSE(QDir(dir.path()).exists("ports")) << "the emulated ports stay out of the user's folder";
    }
}

} // namespace

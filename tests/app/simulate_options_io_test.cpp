// The program's option for the emulated units' option bits: refused without
// emulated units or with a value that is no number, before any window opens.
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

QString programPath() { return QCoreApplication::applicationDirPath() + "/../app/brelvana"; }

TEST(SimulateOptions, ABadUseIsRefusedWithItsReason) {
    if (!QFileInfo(programPath()).isExecutable())
        GTEST_SKIP() << "the program is not built: " << programPath().toStdString();
    const QStringList cases[] = {
        {"--simulate-options", "3"},
        {"--simulate", "2", "--simulate-options", "soft"},
        {"--simulate", "2", "--simulate-options", "-1"},
    };
    for (const QStringList& arguments : cases) {
        QProcess program;
        program.start(programPath(), arguments);
        ASSERT_TRUE(program.waitForFinished(10000)) << arguments.join(' ').toStdString();
        EXPECT_EQ(program.exitCode(), 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(program.readAllStandardError().contains("--simulate-options takes option bits"))
            << arguments.join(' ').toStdString();
    }
}

} // namespace

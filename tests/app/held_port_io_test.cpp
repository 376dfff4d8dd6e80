// The built program on three emulated units over pseudo-terminals, the
// first port held by another program: the other units stay on their own
// ports, the held one says why (once) and comes by itself when let go.
#include "tests/gui_support/program_process.h"

#include "device/port_problem.h"
#include "sim/unit_host.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using brv::test::programPath;
using brv::test::waitFor;

// A file that cannot be opened reads as empty, so a ledger the program has not written yet is just
// a text without a match, and the polling goes on.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Another program on the device: a child process that opens it, takes its
// flock and waits to be killed.
pid_t holdByFlock(const std::string& device) {
    // The pipe makes the parent wait until the child has tried the lock. Without it the program
    // could start first and find the port free.
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // O_NOCTTY keeps the pseudo-terminal from becoming the child's controlling terminal.
        const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY);
        // Answers '1' only when both the open and the lock succeed. LOCK_NB makes a lock held
        // elsewhere fail at once instead of leaving the parent waiting.
        const char ok = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? '1' : '0';
        [[maybe_unused]] const auto n = ::write(ready[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    // With the parent's own write end closed, a child that dies before it writes ends the read
    // with 0 bytes instead of blocking it, and the port counts as not held.
    char ok = '0';
    const bool held = ::read(ready[0], &ok, 1) == 1 && ok == '1';
    ::close(ready[0]);
    return held ? pid : -1;
}

// Root opens a device whatever its mode: run as root, the program is
// started as an unprivileged user, for whom the folder and the other units'
// devices are opened up.
constexpr uid_t kNobody = 65534;

// Runs the same course twice, each round with its own folder, emulated units and program: first
// the port is locked by a child process, then its mode forbids opening it.
TEST(HeldPort, OtherUnitsKeepTheirPortsAndTheHeldOneSaysWhyOnceAndComesBackWhenFreed) {
    if (!QFileInfo(programPath()).isExecutable()) GTEST_SKIP() << "the program is not built";
    for (const bool unreadable : {false, true}) {
        SCOPED_TRACE(unreadable ? "unreadable" : "held by flock");
        const bool dropRoot = unreadable && ::geteuid() == 0;
        if (dropRoot && QStandardPaths::findExecutable("setpriv").isEmpty()) {
            std::printf("skipped \"unreadable\": running as root without setpriv\n");
            // Leaves out this round only; the flock round comes first and has already run.
            continue;
        }
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QFile params(dir.filePath("BRV7340r.ini"));
        ASSERT_TRUE(params.open(QIODevice::WriteOnly));
        // Three units counted from COM5 make unit 1 COM5, unit 2 COM6 and unit 3 COM7. The host
        // options below must describe the same three ports.
        params.write("LVX_NBR=3\r\nBASE_PORT=COM5\r\n");
        params.close();
        brv::sim::HostOptions o;
        o.dir = dir.filePath("ports").toStdString();
        o.first = 5;
        o.count = 3;
        o.unit.pace = 0;
        brv::sim::UnitHost host(o);
        host.start();
        const std::string first = host.slavePath(0);
        // The mode the first port gets back when it is let go. A program running as another user
        // needs 0666, because 0620 lets only the owner read.
        const mode_t openMode = dropRoot ? 0666 : 0620;
        if (dropRoot) {
            // A temporary folder is open to its owner alone, and the unprivileged program has to
            // enter it and create files there. The loop starts at 1 so that the first unit's
            // device stays as it is.
            ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0777), 0);
            for (int k = 1; k < 3; ++k) ASSERT_EQ(::chmod(host.slavePath(k).c_str(), openMode), 0);
        }

        pid_t holder = -1;
        std::string expected;
        if (unreadable) {
            ASSERT_EQ(::chmod(first.c_str(), 0), 0);
            expected = "permission denied: add the user to the dialout group";
        } else {
            holder = holdByFlock(first);
            ASSERT_GT(holder, 0);
            // The text holds this holder's PID, so it can only be put together once the child
            // runs.
            expected = "in use by " + brv::processName(holder) + " (PID " + std::to_string(holder) + ")";
        }
        // Called when the port is to be freed and again at the end. The first call clears holder,
        // so a second one kills nothing and only sets the mode.
        const auto release = [&] {
            if (holder > 0) {
                ::kill(holder, SIGKILL);
                // Waiting for the killed child makes sure that its descriptors are closed, and its
                // lock gone with them, before the time is taken.
                int status = 0;
                ::waitpid(holder, &status, 0);
                holder = -1;
            } else {
                ::chmod(first.c_str(), openMode);
            }
        };

        const QString ledger = dir.filePath("ledger.txt");
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(env);
        const QStringList arguments{"--config-dir", dir.path(), "--ledger", ledger};
        if (dropRoot) {
            env.insert("HOME", dir.path());
            program.setProcessEnvironment(env);
            // setpriv replaces itself with the program, so the process that terminate() signals
            // later is the program itself.
            program.start("setpriv",
                          QStringList{"--reuid=" + QString::number(kNobody), "--regid=" + QString::number(kNobody),
                                      "--clear-groups", programPath()} +
                              arguments);
        } else {
            program.start(programPath(), arguments);
        }
        ASSERT_TRUE(program.waitForStarted(5000));
        const auto heard = [&](int unit) {
            return readAll(ledger).contains(QByteArray("unit  ") + QByteArray::number(unit) + "  <-  DEV12");
        };
        const bool othersUp = waitFor([&] { return heard(2) && heard(3); }, 10000);
        // Two more probe periods: the held port is tried again, and not told again.
        QThread::msleep(4200);
        // The outcomes are only stored here and judged after the program has ended, when its
        // standard error and ledger are complete.
        const bool firstUpWhileHeld = heard(1);
        release();
        QElapsedTimer freed;
        freed.start();
        // The wait is longer than the 3 s allowed below, so a port back after 4 s fails on its
        // time alone, while one that never comes back fails both checks.
        const bool firstUp = waitFor([&] { return heard(1); }, 6000);
        const qint64 tookMs = freed.elapsed();
        program.terminate();
        program.waitForFinished(5000);
        release();

        EXPECT_TRUE(othersUp) << "units 2 and 3 on COM6 and COM7";
        EXPECT_FALSE(firstUpWhileHeld);
        EXPECT_TRUE(firstUp);
        EXPECT_LT(tookMs, 3000) << "unit 1 answers within 3 s of its port being freed";
        const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
        const QString told = QString::fromStdString("brelvana: unit 1 (COM5): " + expected);
        // Exactly one: none means that the operator was not told, two that a later try repeated
        // the message.
        EXPECT_EQ(errors.count(told), 1) << errors.toStdString();
        EXPECT_EQ(errors.count("brelvana: unit 1 (COM5): the port works again"), 1) << errors.toStdString();
        EXPECT_FALSE(errors.contains("unit 2 (") || errors.contains("unit 3 (")) << errors.toStdString();
        const QByteArray notes = readAll(ledger);
        EXPECT_EQ(notes.count(QByteArray("unit  1  --  port: ") + expected.c_str()), 1) << notes.constData();
    }
}

} // namespace

// The built program started twice on one configuration folder, and started
// on folders that give trouble: the second program leaves at once with
// status 2 after bringing the first one's window to the front, also on a
// read-only folder; a problem at start is told without a box, so the
// remote servers answer meanwhile.
#include "app/window_raiser.h"
#include "tests/gui_support/program_process.h"
#include "tests/support/small_filesystem.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using brv::test::programPath;
using brv::test::waitFor;

std::unique_ptr<QProcess> start(const QStringList& arguments) {
    auto program = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program->setProcessEnvironment(env);
    program->setReadChannel(QProcess::StandardError); // what the program tells
    program->start(programPath(), arguments);
    return program;
}

void stop(QProcess& program) {
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(5000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
}

// A folder that is read-only for this program: a read-only bind mount for
// root (whom permissions do not stop), the folder's mode for anyone else.
// Empty when this machine cannot make one.
class ReadOnlyFolder {
public:
    ReadOnlyFolder() {
        if (!source_.isValid() || !view_.isValid()) return;
        QFile params(source_.filePath("BRV7340r.ini"));
        if (!params.open(QIODevice::WriteOnly) || params.write("LVX_NBR=1\r\n") != 11) return;
        params.close();
        if (::geteuid() != 0) {
            if (::chmod(QFile::encodeName(source_.path()).constData(), 0555) == 0) path_ = source_.path();
            return;
        }
        const QByteArray from = QFile::encodeName(source_.path()), to = QFile::encodeName(view_.path());
        if (::mount(from.constData(), to.constData(), nullptr, MS_BIND, nullptr) != 0) return;
        mounted_ = true;
        if (::mount(nullptr, to.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0)
            path_ = view_.path();
    }
    ~ReadOnlyFolder() {
        if (mounted_) ::umount2(QFile::encodeName(view_.path()).constData(), MNT_DETACH);
        ::chmod(QFile::encodeName(source_.path()).constData(), 0700);
    }
    const QString& path() const { return path_; }

private:
    QTemporaryDir source_, view_;
    QString path_;
    bool mounted_ = false;
};

bool folderLocked(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

// The first program's door for a second start is open.
bool listening(const QString& folder) {
    QFile sockets("/proc/net/unix");
    return sockets.open(QIODevice::ReadOnly) &&
           sockets.readAll().contains("@" + brv::TWindowRaiser::socketName(folder).toLatin1());
}

TEST(SecondStart, LeavesAtOnceWithStatusTwoAndBringsTheFirstWindowToTheFront) {
    if (!QFileInfo(programPath()).isExecutable()) GTEST_SKIP() << "the program is not built";
    QTemporaryDir writable;
    ReadOnlyFolder readOnly;
    ASSERT_TRUE(writable.isValid());
    struct Folder {
        const char* what;
        QString path;
    };
    for (const Folder& folder :
         {Folder{"a writable folder", writable.path()}, Folder{"a read-only folder", readOnly.path()}}) {
        SCOPED_TRACE(folder.what);
        ASSERT_FALSE(folder.path.isEmpty()) << "this machine cannot make " << folder.what;
        auto first = start({"--config-dir", folder.path, "--no-remote"});
        ASSERT_TRUE(first->waitForStarted(5000));
        // The first program holds the folder and listens for a second one.
        ASSERT_TRUE(waitFor([&] { return folderLocked(folder.path) && listening(folder.path); }, 10000));

        auto second = start({"--config-dir", folder.path, "--no-remote"});
        ASSERT_TRUE(second->waitForStarted(5000));
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(second->waitForFinished(3000)) << "the second program waits";
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second->exitCode(), 2);
        const QByteArray told = second->readAllStandardError();
        EXPECT_TRUE(told.contains("is in use by another running Brelvana")) << told.constData();
        EXPECT_TRUE(told.contains("its window is brought to the front")) << told.constData();
        EXPECT_TRUE(waitFor(
            [&] {
                first->waitForReadyRead(0);
                return first->peek(1 << 16).contains("the window is brought to the front");
            },
            2000))
            << "the first program heard nothing";
        EXPECT_FALSE(first->waitForFinished(10)) << "the first program ended";
        stop(*first);
    }
}

// A free TCP port whose next port is free for UDP too, for the two servers.
quint16 freePortPair() {
    for (int attempt = 0; attempt < 20; ++attempt) {
        QTcpServer tcp;
        if (!tcp.listen(QHostAddress::LocalHost, 0)) continue;
        QUdpSocket udp;
        if (tcp.serverPort() < 65535 && udp.bind(QHostAddress::LocalHost, tcp.serverPort() + 1))
            return tcp.serverPort();
    }
    return 0;
}

int httpStatus(quint16 port, const QByteArray& path) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(500)) return 0;
    socket.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray answer;
    while (socket.waitForReadyRead(1000)) answer += socket.readAll();
    return answer.startsWith("HTTP/1.1 ") ? answer.mid(9, 3).toInt() : 0;
}

TEST(StartupProblems, TheServersAnswerWhileTheProblemIsShown) {
    if (!QFileInfo(programPath()).isExecutable()) GTEST_SKIP() << "the program is not built";
    QTemporaryDir withFifo;
    ASSERT_TRUE(withFifo.isValid());
    // A parameter file that cannot be read: it is moved aside, and the
    // operator is told.
    ASSERT_EQ(::mkfifo(QFile::encodeName(withFifo.filePath("BRV7340r.ini")).constData(), 0644), 0);
    // A full disk: the defaults cannot be written.
    brv::test::SmallFilesystem fullDisk;
    if (fullDisk.mounted()) fullDisk.fill();
    struct Case {
        const char* what;
        QString folder;
        QByteArray told;
    };
    const Case cases[] = {
        {"an unreadable parameter file", withFifo.path(), "It was moved to"},
        {"a full disk", QString::fromStdString(fullDisk.path().string()),
         "BRV7340r.ini (" + QByteArray(std::strerror(ENOSPC)) + ")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.folder == QString::fromStdString(fullDisk.path().string()) && !fullDisk.mounted()) {
            std::printf("skipped %s: needs root to mount a small file system\n", c.what);
            continue;
        }
        const quint16 port = freePortPair();
        ASSERT_NE(port, 0);
        auto program = start({"--config-dir", c.folder, "--remote-listen", QStringLiteral("127.0.0.1:%1").arg(port)});
        ASSERT_TRUE(program->waitForStarted(5000));
        EXPECT_TRUE(waitFor([&] { return httpStatus(port, "/api/state") == 200; }, 10000))
            << "the remote servers do not answer";
        program->waitForReadyRead(100);
        EXPECT_TRUE(program->peek(1 << 16).contains(c.told)) << program->peek(1 << 16).constData();
        ::kill(static_cast<pid_t>(program->processId()), SIGTERM);
        ASSERT_TRUE(program->waitForFinished(5000));
    }
}

} // namespace

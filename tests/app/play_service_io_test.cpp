// brelvana-play under a service manager: with $NOTIFY_SOCKET set it says
// READY=1 once the show runs on its units, over a socket path or an
// abstract name.
#include "model/sequence.h"
#include "sim/unit_host.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace brv {
namespace {

// The service manager's end: a datagram socket at a path or an abstract name.
class NotifySocket {
public:
    explicit NotifySocket(const std::string& name) : name_(name) {
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        // The name goes in without a terminator; the address was zeroed, so a path shorter than
        // sun_path still ends in a zero byte. It must not be empty and must fit in sun_path.
        std::memcpy(a.sun_path, name.data(), name.size());
        if (name[0] == '@') a.sun_path[0] = '\0';
        // The length ends with the name's last byte. In an abstract name every counted byte is
        // significant, so passing sizeof a would bind a zero-padded name that a sender using the
        // exact length would not reach.
        bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&a),
                        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size())) == 0;
    }
    ~NotifySocket() { ::close(fd_); }
    bool bound() const { return bound_; }
    // The next message, "" when none came in time.
    std::string next(int timeoutMs) {
        pollfd p{fd_, POLLIN, 0};
        // A timeout (0) and a failed poll (-1) both come out as the empty string.
        if (::poll(&p, 1, timeoutMs) <= 0) return {};
        char buf[512];
        const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
    }

private:
    std::string name_;
    int fd_ = -1;
    bool bound_ = false;
};

TEST(PlayService, TellsTheServiceManagerItIsReadyOnceTheShowRuns) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    sim::HostOptions o;
    o.dir = folder.filePath(QStringLiteral("ports")).toStdString();
    o.first = 5;
    o.count = 2;
    o.unit.pace = 0;
    sim::UnitHost host(o);
    host.start();
    TSequence s;
    s.setName("Short");
    s.setDur(1);
    s.setSeqFileName(folder.filePath(QStringLiteral("short.seq")).toStdString());
    s.writeFile();

    // The process id keeps the abstract names of test runs going on side by side apart; the path
    // is kept apart by its temporary folder.
    const std::string names[] = {folder.filePath("notify").toStdString(),
                                 "@brelvana-notify-test-" + std::to_string(::getpid())};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Bound before the program starts, so a message sent early waits in the socket's queue
        // until next() reads it.
        NotifySocket manager(name);
        ASSERT_TRUE(manager.bound());
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("NOTIFY_SOCKET", QString::fromStdString(name));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(BRV_PLAY_PROGRAM),
                      {"--config-dir", folder.path(), QString::fromStdString(s.SeqFileName())});
        ASSERT_TRUE(process.waitForStarted());
        // One datagram carries both lines, and the whole text is compared. The sequence has no
        // records, so readiness cannot depend on a take.
        EXPECT_EQ(manager.next(10000), "READY=1\nSTATUS=playing \"Short\" (1 s) on unit(s) 1, 2");
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitCode(), 0);
    }
}

} // namespace
} // namespace brv

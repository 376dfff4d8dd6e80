// brelvana-play as a program: a short show on emulated units over
// pseudo-terminals to its end, a stop on SIGTERM, and the pre-flight check's
// exit status. The units run here, unpaced, behind the configuration
// folder's port map, so that they are ready in about a second.
#include "model/sequence.h"
#include "sim/unit_host.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace brv {
namespace {

class PlayCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        sim::HostOptions o;
        o.dir = folder.filePath(QStringLiteral("ports")).toStdString();
        o.first = 5; // COM5, the default first port
        o.count = 2;
        o.unit.pace = 0;
        host = std::make_unique<sim::UnitHost>(o);
        host->start();
    }

    // A sequence of `seconds`: a fade of `length` ticks on unit 1 at 0.2 s to
    // `input`, and a short one on `unit` at `start` to the input after it.
    QString show(int seconds, int unit = 2, int start = 5, int length = 5, int input = 3) {
        TSequence s;
        s.setName("Short");
        s.setDur(seconds);
        s.setSeqFileName(folder.filePath(QStringLiteral("short.seq")).toStdString());
        const int records[][4] = {{1, input, 2, length}, {unit, input + 1, start, 5}}; // unit, input, start, length
        for (const auto& r : records) {
            auto e = std::make_unique<TEffect>();
            e->setDevice(r[0]);
            e->setEffType(tEffType::FADDING);
            e->setPrevC(r[1]);
            e->setStartT(r[2]);
            e->setDur(r[3]);
            s.addEffect(std::move(e));
        }
        s.writeFile();
        return QString::fromStdString(s.SeqFileName());
    }

    void run(const QStringList& arguments) {
        process.setProgram(QStringLiteral(BRV_PLAY_PROGRAM));
        process.setArguments(QStringList{"--config-dir", folder.path()} + arguments);
        process.start();
        ASSERT_TRUE(process.waitForStarted());
    }

    QStringList lines() {
        return QString::fromLocal8Bit(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir folder;
    std::unique_ptr<sim::UnitHost> host;
    QProcess process;
};

TEST_F(PlayCommandTest, AShowOnEmulatedUnitsPlaysToItsEndAndExitsZero) {
    run({show(1)});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    const QStringList out = lines();
    ASSERT_EQ(out.size(), 4) << out.join('\n').toStdString();
    EXPECT_EQ(out[0], "playing \"Short\" (1 s) on unit(s) 1, 2");
    EXPECT_TRUE(out[1].startsWith("take unit 1 tick 2 late ")) << out[1].toStdString();
    EXPECT_TRUE(out[2].startsWith("take unit 2 tick 5 late ")) << out[2].toStdString();
    EXPECT_TRUE(out[3].startsWith("2 takes in ")) << out[3].toStdString();
}

TEST_F(PlayCommandTest, ASignalStopsAfterTheTakeInFlightWithNoTakeAfterItAndExitsZero) {
    // Unit 1 takes a 2.5 s fade at 0.2 s; unit 2's fade at 1 s must not go
    // out once the signal has come.
    int input = 3; // a new one each time: the units keep what they show
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        QElapsedTimer clock;
        clock.start();
        run({show(60, 2, 10, 25, input += 2)});
        QStringList seen;
        // A moment before the take went out: the start of a wait whose read
        // found no take (the output read late on a busy machine moves it
        // earlier, never past the take).
        qint64 beforeTake = 0;
        while (seen.isEmpty() || !seen.last().startsWith("take")) { // up to unit 1's take
            if (process.canReadLine()) {
                seen << QString::fromLocal8Bit(process.readLine()).trimmed();
                continue;
            }
            const qint64 asked = clock.elapsed();
            ASSERT_TRUE(process.waitForReadyRead(10000)) << seen.join('\n').toStdString();
            if (!process.peek(1 << 16).contains("take")) beforeTake = asked;
        }
        EXPECT_TRUE(seen.first().startsWith("playing"));
        ::kill(static_cast<pid_t>(process.processId()), signal);
        ASSERT_TRUE(process.waitForFinished(10000));
        const QStringList out = seen + lines();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << out.join('\n').toStdString();
        EXPECT_GE(clock.elapsed() - beforeTake, 2500) << "the take in flight runs to its 2.5 s end";
        EXPECT_EQ(out.filter(QStringLiteral("take unit")).size(), 1) << out.join('\n').toStdString();
        EXPECT_TRUE(out.last().startsWith("1 takes in ")) << out.join('\n').toStdString();
    }
}

TEST_F(PlayCommandTest, ASecondSignalEndsTheProgramAtOnce) {
    run({show(60, 2, 10, 25)});
    while (!QString::fromLocal8Bit(process.readAllStandardOutput()).contains("take"))
        ASSERT_TRUE(process.waitForReadyRead(10000));
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    process.waitForFinished(300);
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(1000));
    EXPECT_EQ(process.exitCode(), 128 + SIGTERM);
}

TEST_F(PlayCommandTest, AUnitLostDuringTheShowIsToldAndGivesStatusThreeUnlessAllowed) {
    struct Case {
        bool allowMissing;
        int status;
    };
    int input = 3;
    for (const Case& c : {Case{false, 3}, Case{true, 0}}) {
        SCOPED_TRACE(c.allowMissing);
        QStringList arguments{show(6, 2, 45, 5, input += 2)};
        if (c.allowMissing) arguments.prepend(QStringLiteral("--allow-missing"));
        run(arguments);
        QString out;
        while (!out.contains("take unit 1")) {
            ASSERT_TRUE(process.waitForReadyRead(10000)) << out.toStdString();
            out += QString::fromLocal8Bit(process.readAllStandardOutput());
        }
        host->hangUp(1); // unit 2, well before its fade at 4.5 s
        ASSERT_TRUE(process.waitForFinished(15000));
        out += QString::fromLocal8Bit(process.readAllStandardOutput());
        EXPECT_EQ(process.exitCode(), c.status) << out.toStdString();
        EXPECT_TRUE(out.contains("lost unit 2")) << out.toStdString();
        EXPECT_TRUE(out.contains("skip unit 2 tick 45 (record 2): the unit lost its line")) << out.toStdString();
        EXPECT_TRUE(out.contains("not played as planned: unit(s) 2 lost during the show")) << out.toStdString();
        host->comeBack(1);
    }
}

TEST_F(PlayCommandTest, AUnitMissingAtTheStartGivesStatusThreeUnlessAllowed) {
    // Unit 3 has no emulated unit behind its port: the show starts without
    // it after the wait, and its record is not played.
    struct Case {
        bool allowMissing;
        int status;
    };
    int input = 3;
    for (const Case& c : {Case{false, 3}, Case{true, 0}}) {
        SCOPED_TRACE(c.allowMissing);
        QStringList arguments{"--units", "1,3", "--wait", "3", show(1, 3, 5, 5, input += 2)};
        if (c.allowMissing) arguments.prepend(QStringLiteral("--allow-missing"));
        run(arguments);
        ASSERT_TRUE(process.waitForFinished(15000));
        const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
        EXPECT_EQ(process.exitCode(), c.status) << out.toStdString();
        EXPECT_TRUE(out.contains("skip unit 3 tick 5 (record 2): the unit is not there")) << out.toStdString();
        EXPECT_TRUE(out.contains("not played as planned: unit(s) 3 missing at the start")) << out.toStdString();
    }
}

TEST_F(PlayCommandTest, EverySequenceOfAPlaylistIsAnnounced) {
    const QString first = folder.filePath(QStringLiteral("first.seq"));
    const QString second = folder.filePath(QStringLiteral("second.seq"));
    ASSERT_TRUE(QFile::rename(show(1, 2, 5, 5, 7), first));
    ASSERT_TRUE(QFile::rename(show(1, 2, 5, 5, 9), second));
    QFile list(folder.filePath(QStringLiteral("show.hpl")));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(QStringLiteral("nbr sequence=2\r\nSequence File 1=%1\r\nSequence File 2=%2\r\n")
                   .arg(first, second)
                   .toLocal8Bit());
    list.close();
    run({"--auto-load", list.fileName()});
    ASSERT_TRUE(process.waitForFinished(20000));
    const QStringList out = lines();
    EXPECT_EQ(process.exitCode(), 0) << out.join('\n').toStdString();
    EXPECT_EQ(out.filter(QRegularExpression(QStringLiteral("^playing \"Short\" \\(1 s\\)"))).size(), 2)
        << out.join('\n').toStdString();
    EXPECT_TRUE(out.last().startsWith("4 takes in ")) << out.join('\n').toStdString();
}

TEST_F(PlayCommandTest, AUnitWhoseAdapterIsPluggedInLateIsWaitedForToldAndRejoins) {
    // Unit 2's link names an adapter that is not there yet (a service that
    // starts before the adapter's name appears); it comes during the show.
    const QString link = folder.filePath(QStringLiteral("ports/com6"));
    const std::string device = host->slavePath(1);
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("absent-adapter")), link));
    // Its record at 6 s leaves time for the reopen (2 s) and the reading.
    run({"--wait", "3", show(8, 2, 60)});
    QString out;
    while (!out.contains("take unit 1")) {
        ASSERT_TRUE(process.waitForReadyRead(10000)) << out.toStdString();
        out += QString::fromLocal8Bit(process.readAllStandardOutput());
    }
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(QString::fromStdString(device), link));
    ASSERT_TRUE(process.waitForFinished(20000));
    out += QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_TRUE(out.startsWith("playing \"Short\" (8 s) on unit(s) 1, 2")) << out.toStdString();
    EXPECT_EQ(err.count("unit 2 (COM6): no such device"), 1) << err.toStdString();
    EXPECT_TRUE(out.contains("back unit 2")) << out.toStdString();
    EXPECT_TRUE(out.contains("take unit 2 tick 60")) << out.toStdString();
    EXPECT_TRUE(out.contains("unit(s) 2 missing at the start")) << out.toStdString();
    EXPECT_EQ(process.exitCode(), 3);
}

TEST_F(PlayCommandTest, AnUnreadableShowIsNamedOnOneLine) {
    run({folder.filePath(QStringLiteral("missing.seq"))});
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitCode(), 2);
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_FALSE(err.contains(u'\r')) << err.toStdString();
    EXPECT_TRUE(err.contains(folder.filePath(QStringLiteral("missing.seq")) + QStringLiteral(": ")))
        << err.toStdString();
}

TEST_F(PlayCommandTest, TheCheckFailsOnlyWhenARecordWouldRunLateOrNotAtAll) {
    struct Case {
        int unit, start;
        int status;
    };
    // Unit 2's fade at 0.5 s runs on time; one on unit 1 at 1 s would come
    // while the unit still runs its 4 s fade, and would not run at all.
    for (const Case& c : {Case{2, 5, 0}, Case{1, 10, 1}}) {
        run({"--check", show(6, c.unit, c.start, 40)});
        ASSERT_TRUE(process.waitForFinished(5000));
        EXPECT_EQ(process.exitCode(), c.status) << lines().join('\n').toStdString();
    }
    run({"--check", "--units", "17", show(5)});
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitCode(), 2) << "there is no unit 17";
}

} // namespace
} // namespace brv

// brelvana-play as a program: a short show on emulated units over
// pseudo-terminals to its end, a stop on SIGTERM, and the pre-flight check's
// exit status. The units run here, unpaced, behind the configuration
// folder's port map, so that they are ready in about a second.
#include "model/sequence.h"
#include "sim/unit_host.h"

#include <QProcess>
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

    // A sequence of `seconds`: a fade of `length` ticks on unit 1 at 0.2 s,
    // and a short one on `unit` at `start`.
    QString show(int seconds, int unit = 2, int start = 5, int length = 5) {
        TSequence s;
        s.setName("Short");
        s.setDur(seconds);
        s.setSeqFileName(folder.filePath(QStringLiteral("short.seq")).toStdString());
        const int records[][4] = {{1, 3, 2, length}, {unit, 4, start, 5}}; // unit, input, start, length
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

    QStringList lines() { return QString::fromLocal8Bit(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts); }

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

TEST_F(PlayCommandTest, SigtermStopsAfterTheTakeInFlightAndExitsZero) {
    run({"--units", "1", show(60)});
    QStringList seen;
    while (seen.isEmpty() || !seen.last().startsWith("take")) { // up to unit 1's take
        if (process.canReadLine()) seen << QString::fromLocal8Bit(process.readLine()).trimmed();
        else ASSERT_TRUE(process.waitForReadyRead(10000)) << seen.join('\n').toStdString();
    }
    EXPECT_TRUE(seen.first().startsWith("playing"));
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0);
    const QStringList out = lines();
    ASSERT_FALSE(out.isEmpty());
    EXPECT_TRUE(out.last().startsWith("1 takes in ")) << out.join('\n').toStdString();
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

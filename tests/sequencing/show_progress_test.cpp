// Where the show is, on the "&Play" tab, against emulated units in virtual
// time: the clocks advance with the play, the next record and the next
// playlist entry are named, a stop says what it waits for, and a record
// whose input is already on main is marked on the play grid.
#include "model/sequence.h"
#include "sequencing/play_grid.h"
#include "sequencing/play_page.h"
#include "sequencing/playlist_panel.h"
#include "sequencing/show_progress.h"
#include "tests/gui_support/shell_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>

namespace brv {
namespace {

using test::ShellTest;

struct Record {
    int unit, start, dur, input;
};

class ShowProgressTest : public ShellTest {
protected:
    void SetUp() override {
        ports.addUnit(QStringLiteral("COM5"));
        ports.addUnit(QStringLiteral("COM6"));
        start();
        advance(4000);
        window->show();
        window->pageControl()->setCurrentIndex(Tmainfich::TabPlay);
    }
    // Puts a 5 s sequence of these records in the playlist.
    void addSequence(const QString& name, std::initializer_list<Record> records) {
        TSequence s;
        s.setName(name.toStdString());
        s.setDur(5);
        s.setSeqFileName(path(name + QStringLiteral(".seq")).toStdString());
        for (const Record& r : records) {
            auto e = std::make_unique<TEffect>();
            e->setDevice(r.unit);
            e->setStartT(r.start);
            e->setDur(r.dur);
            e->setPrevC(r.input);
            e->setEffType(tEffType::FADDING);
            s.addEffect(std::move(e));
        }
        s.writeFile();
        dialogs.fileAnswers.push_back(QString::fromStdString(s.SeqFileName()));
        page().playlistPanel()->BAddSequenceClick();
    }
    TPlayPage& page() { return *window->playPage(); }
    TShowProgress& progress() { return *page().progress(); }
    // Loads entry n and lets the units take their first inputs on preview.
    void load(int n) {
        page().playlistPanel()->activate(n - 1);
        advance(1000);
    }
};

// Ticks of an "mm:ss.t" text.
int ticksOf(const QString& clock) {
    const QStringList parts = clock.split(QRegularExpression(QStringLiteral("[:.]")));
    return parts.size() == 3 ? (parts[0].toInt() * 60 + parts[1].toInt()) * 10 + parts[2].toInt() : -1;
}

TEST_F(ShowProgressTest, ElapsedAndRemainingAdvanceWithThePlayAndTheNextRecordIsNamed) {
    addSequence(QStringLiteral("Opening"), {{1, 20, 10, 3}, {2, 35, 10, 4}});
    load(1);
    EXPECT_EQ(progress().elapsed()->text(), QStringLiteral("00:00.0"));
    EXPECT_EQ(progress().remaining()->text(), QStringLiteral("00:05.0"));
    page().BPlaySeqClick();
    advance(0); // a tick due now
    const int startedAt = ticksOf(progress().elapsed()->text());
    ASSERT_GE(startedAt, 0);
    ASSERT_LE(startedAt, 1);
    struct Step {
        int afterMs;
        const char* unit; // of the next record
        const char* input;
        int start; // its tick
    };
    const Step steps[] = {
        {0, "LVX01", "RGB/YUV3 (3)", 20},
        {1000, "LVX01", "RGB/YUV3 (3)", 20},
        {1500, "LVX02", "RGB/YUV4 (4)", 35},
    };
    int played = 0;
    for (const Step& s : steps) {
        advance(s.afterMs);
        played += s.afterMs / 100;
        SCOPED_TRACE(played);
        const int elapsed = ticksOf(progress().elapsed()->text());
        EXPECT_EQ(elapsed, startedAt + played) << "one tenth per 100 ms of the clock";
        EXPECT_EQ(ticksOf(progress().remaining()->text()), 50 - elapsed);
        const int in = s.start - elapsed;
        EXPECT_EQ(progress().nextRecord()->text(), QStringLiteral("Next record: %1 takes %2 by Fading in %3.%4 s")
                                                       .arg(s.unit, s.input)
                                                       .arg(in / 10)
                                                       .arg(in % 10));
    }
}

TEST_F(ShowProgressTest, AStopSaysWhichUnitItWaitsFor) {
    addSequence(QStringLiteral("Long"), {{1, 5, 30, 3}});
    load(1);
    page().BPlaySeqClick();
    advance(800); // the take has gone out; the fade runs 3 s
    ASSERT_TRUE(page().player().unitTaking());
    page().BPlaySeqClick();
    EXPECT_TRUE(page().player().stopRequested());
    EXPECT_EQ(progress().status()->text(), QStringLiteral("stopping: LVX01 is still taking"));
    EXPECT_FALSE(progress().status()->isHidden());
    advance(4000);
    EXPECT_FALSE(page().player().playing());
    EXPECT_TRUE(progress().status()->isHidden()) << "stopped: nothing left to wait for";
}

TEST_F(ShowProgressTest, ARecordWhoseInputIsAlreadyOnMainIsMarkedSkipped) {
    // The emulated units start with input 1 on main.
    addSequence(QStringLiteral("Skips"), {{1, 10, 10, 1}, {2, 10, 10, 3}});
    load(1);
    page().BPlaySeqClick();
    advance(2500);
    EXPECT_TRUE(page().grid()->skipped(1));
    EXPECT_FALSE(page().grid()->skipped(2));
    EXPECT_TRUE(page().grid()->recordToolTip(1).endsWith(QStringLiteral("\nSkipped: its input was already on main")));
    EXPECT_FALSE(page().grid()->recordToolTip(2).contains(QStringLiteral("Skipped")));
}

TEST_F(ShowProgressTest, TheEntryPlayingAndTheNextOneAreNamed) {
    addSequence(QStringLiteral("Intro"), {});
    addSequence(QStringLiteral("Main"), {});
    struct Case {
        bool autoLoad, repeat;
        int loaded;
        const char* shown;
    };
    const Case cases[] = {
        {true, false, 1, "Now: 1 Intro    Next: 2 Main"},
        {true, false, 2, "Now: 2 Main    Next: none"},
        {true, true, 2, "Now: 2 Main    Next: 1 Intro"},
        {false, false, 1, "Now: 1 Intro    Next: none (Auto load off)"},
        {false, true, 1, "Now: 1 Intro    Next: the same again (Repeat)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        page().player().setAutoLoad(c.autoLoad);
        page().player().setRepeat(c.repeat);
        if (page().player().loadedEntry() != c.loaded) load(c.loaded);
        progress().refresh();
        EXPECT_EQ(progress().entries()->text(), QString::fromLatin1(c.shown));
    }
}

} // namespace
} // namespace brv

namespace brv {
namespace {

// The ruler above the play grid must not push its rows away from the Stop
// buttons beside them.
TEST_F(ShowProgressTest, EachRowsStopButtonStandsBesideItsRow) {
    page().findChild<QTabWidget*>(QStringLiteral("PlaySheets"))->setCurrentIndex(1);
    QApplication::processEvents();
    TPlayGrid* grid = page().grid();
    for (int unit = 1; unit <= 16; ++unit) {
        auto* stop = page().findChild<QPushButton*>(QStringLiteral("PlayGridStop%1").arg(unit));
        ASSERT_NE(stop, nullptr);
        const int rowTop = grid->viewport()->mapTo(&page(), grid->cellRect(unit, 0).topLeft()).y();
        EXPECT_NEAR(stop->mapTo(&page(), QPoint(0, 0)).y(), rowTop, 1) << "unit " << unit;
    }
}

} // namespace
} // namespace brv

// The "Chase timecode" row of the "&Play" tab inside the main window, under
// virtual time: the incoming timecode and its state as the operator sees
// them, a record a unit was not ready for, the show's own timecode sent, a
// source that cannot open, and an entry's own start time.
#include "device/command_ledger.h"
#include "model/sequence.h"
#include "sequencing/chase_panel.h"
#include "sequencing/play_grid.h"
#include "sequencing/play_page.h"
#include "sequencing/player/entry_start.h"
#include "sequencing/playlist_panel.h"
#include "sequencing/show_progress.h"
#include "tests/gui_support/shell_fixture.h"
#include "timecode/artnet_timecode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <optional>
#include <vector>

namespace brv {
namespace {

using test::ShellTest;
using tc::FrameRate;
using tc::Timecode;

// The fixture runs the main window against one emulated unit and a virtual clock. Timecode sources
// are replaced by hooks on the chase panel, so no socket or audio server is needed. Tests put real
// Art-Net packets into the panel's input and read the result from the same widgets an operator
// would look at.
class ChasePanelTest : public ShellTest {
protected:
    void SetUp() override {
        ports.addUnit(QStringLiteral("COM5"));
        start();
        advance(4000);
        // In Qt isVisible() is true only when all the ancestors are shown too, so the window must
        // be up and the Play tab in front before a test can ask whether a row's field is visible.
        window->show();
        window->pageControl()->setCurrentIndex(Tmainfich::TabPlay);
        // Stands in for opening a source: it notes the address it was given and answers with
        // sourceError. An empty answer means the source opened; other text is the reason it did
        // not, which the panel shows to the operator.
        chase().openSource = [this](TChasePanel::Source, const QString& where, FrameRate) {
            opened = where;
            return sourceError;
        };
        chase().closeSource = [] {};
        for (const char* name : {"Intro", "Main"}) {
            TSequence s;
            s.setName(name);
            s.setDur(10);
            s.setSeqFileName(path(QString::fromLatin1(name) + ".seq").toStdString());
            auto e = std::make_unique<TEffect>();
            e->setPrevC(3);
            // Start times count tenths of a second: 10 puts the record at 1.0 s, which the missed
            // record test reads back as 00:01.0.
            e->setStartT(10);
            s.addEffect(std::move(e));
            s.writeFile();
            // The file dialog's answer has to be queued before the click that asks for it. Intro
            // is added first and so becomes entry 1, Main entry 2.
            dialogs.fileAnswers.push_back(QString::fromStdString(s.SeqFileName()));
            page().playlistPanel()->BAddSequenceClick();
        }
    }

    TPlayPage& page() { return *window->playPage(); }
    TChasePanel& chase() { return *page().chasePanel(); }
    template <typename W> W& control(const char* name) {
        W* w = page().findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return *w;
    }
    // Presses the entry's function key: entry 1 is F1, entry 2 is F2. The key toggles, so pressing
    // it for the entry already loaded unloads it.
    void load(int entry) {
        QTest::keyClick(page().playlistPanel()->list(), static_cast<Qt::Key>(Qt::Key_F1 + entry - 1));
    }
    // Setting the text from code does not emit editingFinished, so the signal is emitted by hand
    // as if the operator had left the field.
    void typeStart(const QString& text) {
        auto& edit = control<QLineEdit>("EChaseStart");
        edit.setText(text);
        emit edit.editingFinished();
    }
    // One Art-Net frame at `t` every 40 ms for `frames` frames.
    void send(const Timecode& from, int frames) {
        for (int i = 0; i < frames; ++i) {
            // The step goes through a frame number so that seconds carry: 10:00:04:20 plus 5
            // frames at 25 fps gives 10:00:05:00, not a frame 25.
            const auto p = tc::artNetTimecodePacket(
                tc::fromFrameNumber(tc::frameNumber(from, FrameRate::Fps25) + i, FrameRate::Fps25), FrameRate::Fps25);
            // The arrival time is in microseconds on the loop's virtual clock, hence the factor on
            // milliseconds.
            chase().input().artNet(p.data(), p.size(), loop.nowMs() * 1000);
            // 40 ms is one frame at 25 fps. The wait also follows the last packet, so on return
            // the timecode has run one frame past the last one sent.
            advance(40);
        }
    }
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so it
    // is emitted here. The Mode values double as the box's indexes.
    void choose(TChasePanel::Mode m) {
        auto& box = control<QComboBox>("CBTimecodeMode");
        box.setCurrentIndex(static_cast<int>(m));
        emit box.activated(static_cast<int>(m));
    }
    // Read from the box rather than remembered, because the panel puts the box back to Own when it
    // refuses a mode.
    TChasePanel::Mode mode() {
        return static_cast<TChasePanel::Mode>(control<QComboBox>("CBTimecodeMode").currentIndex());
    }
    std::string shownTimecode() { return control<QLabel>("LChaseTimecode").text().toStdString(); }
    QString shownState() { return control<QLabel>("LChaseState").text(); }

    QString sourceError;
    QString opened; // the file or address the last source opened with
};

TEST_F(ChasePanelTest, TheOperatorSeesTheIncomingTimecodeAndItsStateWhileTheShowFollowsIt) {
    load(1);
    typeStart("10:00:05:00");
    control<QComboBox>("CBChaseSource").setCurrentIndex(static_cast<int>(TChasePanel::Source::ArtNet));
    choose(TChasePanel::Mode::Chase);
    advance(100);
    EXPECT_EQ(shownState(), "no signal");
    EXPECT_EQ(shownTimecode(), "--:--:--:--");
    EXPECT_FALSE(control<QPushButton>("BPlaySeq").isEnabled()) << "the timecode plays the show";

    struct Step {
        Timecode from;
        int frames;  // sent, then the row is read
        int quietMs; // then nothing for this long
        const char* timecode;
        const char* state;
        bool playing;
    };
    // The rows run on from each other and cannot be reordered. Row two sends 20 frames from 04:20,
    // the last being 05:14, and reads one frame later: 05:15. Rows three and four send nothing, so
    // their first column has no effect; the signal has simply ended. The reading then stops at
    // 05:24, ten frames after 05:14.
    const Step steps[] = {
        {{10, 0, 4, 0}, 20, 0, "10:00:04:20", "running", false}, // before the start
        {{10, 0, 4, 20}, 20, 0, "10:00:05:15", "running", true}, // into the show
        {{10, 0, 5, 15}, 0, 120, "10:00:05:17", "freewheeling", true},
        {{10, 0, 5, 15}, 0, 500, "10:00:05:24", "stopped", false}, // ten frames after the last
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.state);
        send(s.from, s.frames);
        advance(s.quietMs);
        advance(0);
        EXPECT_EQ(shownState(), s.state);
        EXPECT_EQ(shownTimecode(), s.timecode);
        EXPECT_EQ(page().player().playing(), s.playing);
    }
    choose(TChasePanel::Mode::Own);
    advance(100);
    EXPECT_EQ(shownState(), "off");
    EXPECT_TRUE(control<QPushButton>("BPlaySeq").isEnabled());
}

// The show starts at 10:00:05:00 and the first frame is 10:00:05:20, so the chase enters at 0.8 s
// with the record due at 1.0 s. The 25 frames carry it to 1.8 s, well past the record, by which
// time the miss must have been reported.
TEST_F(ChasePanelTest, ARecordTheUnitWasNotReadyForIsMissedAndTheOperatorIsTold) {
    load(1);
    typeStart("10:00:05:00");
    control<QComboBox>("CBChaseSource").setCurrentIndex(static_cast<int>(TChasePanel::Source::ArtNet));
    choose(TChasePanel::Mode::Chase);
    // The desk starts 0.2 s before the record at 1 s: too late to prepare it.
    send({10, 0, 5, 20}, 25);
    advance(0);
    EXPECT_TRUE(page().player().playing()) << "the show was not held";
    const QString said = page().progress()->status()->text();
    EXPECT_TRUE(said.startsWith("Missed: ") && said.contains("record 1 at 00:01.0, not ready at its start"))
        << said.toStdString();
    EXPECT_TRUE(page().grid()->skipped(1));
    const auto ledger = window->commandLedger().lines(1);
    // rfind with position 0 can match only at the start of the text, so this asks whether a line
    // begins with the words, whatever follows them.
    EXPECT_TRUE(std::any_of(ledger.begin(), ledger.end(), [](const LedgerLine& l) {
        return l.text.rfind("missed record 1: not ready at its start", 0) == 0;
    }));
    choose(TChasePanel::Mode::Own);
    EXPECT_EQ(page().progress()->status()->text(), "") << "said while the show follows timecode";
}

TEST_F(ChasePanelTest, ArtNetIsHeardOnTheAddressTypedAndAFileOnlyAsked) {
    auto& where = control<QLineEdit>("EChaseWhere");
    struct Case {
        TChasePanel::Source source;
        bool asked;
    };
    for (const Case c : {Case{TChasePanel::Source::JackMidi, false}, Case{TChasePanel::Source::ArtNet, true},
                         Case{TChasePanel::Source::File, true}}) {
        control<QComboBox>("CBChaseSource").setCurrentIndex(static_cast<int>(c.source));
        // The address field is shown or hidden in answer to the user's choice, so the signal is
        // sent along with the index.
        emit control<QComboBox>("CBChaseSource").activated(static_cast<int>(c.source));
        EXPECT_EQ(where.isVisible(), c.asked) << static_cast<int>(c.source);
    }
    control<QComboBox>("CBChaseSource").setCurrentIndex(static_cast<int>(TChasePanel::Source::ArtNet));
    emit control<QComboBox>("CBChaseSource").activated(static_cast<int>(TChasePanel::Source::ArtNet));
    where.setText(" 10.0.0.5 ");
    choose(TChasePanel::Mode::Chase);
    // The blanks typed around the address are gone by the time the source is opened, and the field
    // was read without an editingFinished.
    EXPECT_EQ(opened, "10.0.0.5");
}

TEST_F(ChasePanelTest, SendingGivesTheShowsPositionOnItsOwnClockEveryFrame) {
    std::vector<std::optional<std::int64_t>> sent;
    chase().openOutput = [this](TChasePanel::Source, const QString& where, FrameRate) {
        opened = where;
        return sourceError;
    };
    // Receives the position to send in microseconds of timecode, or an empty optional while there
    // is no running show to give one.
    chase().sendAt = [&sent](std::optional<std::int64_t> us, std::int64_t) { sent.push_back(us); };
    load(1);
    typeStart("10:00:05:00");
    // Linear timecode and a file are heard, never sent.
    for (TChasePanel::Source s : {TChasePanel::Source::JackAudio, TChasePanel::Source::File}) {
        control<QComboBox>("CBChaseSource").setCurrentIndex(static_cast<int>(s));
        choose(TChasePanel::Mode::Send);
        EXPECT_EQ(mode(), TChasePanel::Mode::Own);
        EXPECT_EQ(shownState(), "timecode is sent on JACK MIDI or Art-Net");
    }
    control<QComboBox>("CBChaseSource").setCurrentIndex(static_cast<int>(TChasePanel::Source::ArtNet));
    choose(TChasePanel::Mode::Send);
    EXPECT_EQ(shownState(), "sending");
    EXPECT_TRUE(control<QPushButton>("BPlaySeq").isEnabled()) << "the show plays on its own clock";
    advance(400);
    EXPECT_TRUE(std::all_of(sent.begin(), sent.end(), [](const auto& us) { return !us; })) << "not playing yet";
    // Emptied so that the count below covers just the calls made after Play.
    sent.clear();
    control<QPushButton>("BPlaySeq").click();
    advance(2000);
    // 2000 ms at 40 ms a frame is 50 calls; 45 leaves room for the start of play.
    ASSERT_GE(sent.size(), 45u) << "one a frame";
    const std::int64_t start = tc::toMicroseconds(Timecode{10, 0, 5, 0}, FrameRate::Fps25);
    ASSERT_TRUE(sent.back());
    // The last position less the entry's start time is the time played: 2 s, give or take the
    // 40000 microseconds of one frame.
    EXPECT_NEAR(static_cast<double>(*sent.back() - start), 2e6, 40000) << "where the show is, within a frame";
    EXPECT_EQ(shownTimecode(),
              tc::formatTimecode(tc::fromMicroseconds(*sent.back(), FrameRate::Fps25), FrameRate::Fps25));
    control<QPushButton>("BPlaySeq").click(); // Stop
    advance(1000);
    EXPECT_FALSE(sent.back()) << "a stopped show sends nothing";
}

TEST_F(ChasePanelTest, TheSourceAddressStartAndRateComeBackAtTheNextRunButNotTheMode) {
    control<QComboBox>("CBChaseSource").setCurrentIndex(static_cast<int>(TChasePanel::Source::ArtNet));
    emit control<QComboBox>("CBChaseSource").activated(static_cast<int>(TChasePanel::Source::ArtNet));
    control<QLineEdit>("EChaseWhere").setText("10.0.0.5");
    emit control<QLineEdit>("EChaseWhere").editingFinished();
    control<QComboBox>("CBChaseFps").setCurrentIndex(3);
    typeStart("09:59:30:12");
    // Chase is switched on before the window closes, so finding Own in the next run shows that the
    // mode is left out of what is kept.
    choose(TChasePanel::Mode::Chase);
    // The first window is destroyed before the second is built, so the values found below can come
    // only from what was stored.
    window.reset();
    start();
    window->pageControl()->setCurrentIndex(Tmainfich::TabPlay);
    EXPECT_EQ(control<QComboBox>("CBChaseSource").currentText(), "Art-Net");
    EXPECT_EQ(control<QLineEdit>("EChaseWhere").text(), "10.0.0.5");
    EXPECT_EQ(control<QComboBox>("CBChaseFps").currentIndex(), 3);
    EXPECT_EQ(control<QLineEdit>("EChaseStart").text(), "09:59:30:12");
    EXPECT_EQ(mode(), TChasePanel::Mode::Own) << "no source opens by itself";
    // This checks the rate as well as the start: 12 frames are 0.4 s at 30 fps but would be 0.48 s
    // at 25. Index 3 of the rate box is thus 30 fps.
    EXPECT_EQ(chase().follower().startUs(), tc::toMicroseconds(Timecode{9, 59, 30, 12}, FrameRate::Fps30));
}

// Two refusals in turn: first a good start time with a source that fails, then a source that would
// open with a start time that is not valid.
TEST_F(ChasePanelTest, ASourceThatCannotOpenLeavesTheChaseOffAndSaysWhy) {
    load(1);
    sourceError = QStringLiteral("cannot join the JACK server (is it running?)");
    choose(TChasePanel::Mode::Chase);
    EXPECT_EQ(mode(), TChasePanel::Mode::Own);
    EXPECT_EQ(shownState(), sourceError);
    EXPECT_EQ(dialogs.texts().back(), "Timecode cannot be followed: " + sourceError);
    EXPECT_FALSE(page().player().chasing());
    // 65 is out of range for seconds. The source error is cleared next, so the start time is the
    // one thing left to refuse.
    typeStart("10:00:65:00");
    sourceError.clear();
    choose(TChasePanel::Mode::Chase);
    EXPECT_EQ(mode(), TChasePanel::Mode::Own) << "not a timecode";
}

TEST_F(ChasePanelTest, AnEntryKeepsItsOwnStartBesideItsSequenceFile) {
    load(1);
    typeStart("01:00:00:00");
    // Ticking the box ties the start typed above to entry 1 and writes it to a file kept beside
    // Intro.seq.
    control<QCheckBox>("CBChaseEntryStart").click();
    const std::string intro = path("Intro.seq").toStdString();
    EXPECT_EQ(readEntryStart(intro), (TEntryStart{{1, 0, 0, 0}, FrameRate::Fps25}));
    load(2);
    EXPECT_FALSE(control<QCheckBox>("CBChaseEntryStart").isChecked());
    // Entry 2 has no start of its own, so this time is typed with the box clear. It must not reach
    // entry 1, which has to come back with 01:00:00:00 in both the field and the follower.
    typeStart("02:00:00:00");
    load(2); // unload
    load(1);
    EXPECT_TRUE(control<QCheckBox>("CBChaseEntryStart").isChecked());
    EXPECT_EQ(control<QLineEdit>("EChaseStart").text(), "01:00:00:00");
    EXPECT_EQ(chase().follower().startUs(), tc::toMicroseconds(Timecode{1, 0, 0, 0}, FrameRate::Fps25));
    // Clearing the box removes the file itself, so a later read finds no start rather than an old
    // one.
    control<QCheckBox>("CBChaseEntryStart").click();
    EXPECT_FALSE(readEntryStart(intro));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(entryStartPath(intro))));
}

} // namespace
} // namespace brv
